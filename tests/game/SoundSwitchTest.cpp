// The music and effects switches: what reaches the bank, and that the flight
// reads back the same music volume whichever way they are set.
#include <gtest/gtest.h>

#include "flight/CountedSounds.h"
#include "game/SoundSwitch.h"

namespace {

// What a flight does to the sound in a few steps.
void flightSounds(SoundCues& sounds) {
    sounds.startFlightSounds();
    sounds.playSound(soundClap);
    sounds.playSound(soundSonar);
    sounds.setMusicVolume(0.25f);
    sounds.setMusicPosition(1000);
}

}  // namespace

TEST(SoundSwitch, PassesOnOnlyWhatIsSwitchedOn) {
    struct Case {
        bool music, effects;
        int claps;          // effects heard
        float bankVolume;   // what the bank plays the music at
    };
    const Case cases[] = {{true, true, 1, 0.25f}, {false, true, 1, 0.0f}, {true, false, 0, 0.25f},
                          {false, false, 0, 0.0f}};
    for (const Case& c : cases) {
        CountedSounds bank;
        SoundSwitch sounds(bank, c.music, c.effects);
        flightSounds(sounds);
        EXPECT_TRUE(bank.flightStarted);
        EXPECT_EQ(bank.plays[soundClap], c.claps) << "music " << c.music << " effects " << c.effects;
        EXPECT_EQ(bank.plays[soundSonar], c.claps);
        EXPECT_EQ(bank.volume, c.bankVolume) << "music " << c.music;
        EXPECT_EQ(bank.musicPositionMs, 1000u);
        // The flight sees the volume it set, music on or off.
        EXPECT_EQ(sounds.musicVolume(), 0.25f) << "music " << c.music;
    }
}

TEST(SoundSwitch, MusicOffReadsBackTheStartVolume) {
    CountedSounds bank;
    SoundSwitch sounds(bank, false, true);
    sounds.startFlightSounds();
    EXPECT_EQ(sounds.musicVolume(), 1.0f) << "as a bank reads after the start";
    EXPECT_EQ(bank.volume, 0.0f);
}
