// A bank that cannot make sound must still do everything the game asks of
// it: count the plays and keep the music handle's volume and position.
// No device is ever opened here (the device name given cannot exist), so the
// results are the same with or without a sound card.
#include <gtest/gtest.h>

#include <type_traits>

#include "platform/SoundBank.h"

namespace {

constexpr const char* noDevice = "Vorlane test: no such device";

enum class Silence { neverCreated, noDevice };

class SilentBank : public ::testing::TestWithParam<Silence> {
protected:
    void SetUp() override {
        if (GetParam() == Silence::noDevice) createSoundBank(bank, "data", noDevice);
    }
    void TearDown() override { closeSoundBank(bank); }

    SoundBank bank;
};

TEST_P(SilentBank, EveryOperationWorksAndTheMusicHandleReadsBack) {
    EXPECT_FALSE(hasSoundDevice(bank));
    EXPECT_EQ(musicVolume(bank), 1.0f);
    EXPECT_FALSE(bank.music.started);

    setMasterVolume(bank, 0.5f);
    beginFlightSounds(bank);
    EXPECT_TRUE(bank.music.started);
    EXPECT_EQ(musicVolume(bank), 1.0f);  // the music's default volume
    EXPECT_EQ(bank.music.playPositionMs, 89650u);
    EXPECT_EQ(musicSeconds(bank), -1.0);

    for (int id = 0; id < soundCount; ++id) play(bank, static_cast<SoundId>(id));
    play(bank, soundSonar);
    play(bank, soundCount);  // not a source: ignored, not counted
    play(bank, static_cast<SoundId>(-1));
    for (int id = 0; id < soundCount; ++id) {
        EXPECT_EQ(bank.plays[id], id == soundSonar ? 2 : 1) << "source " << id;
    }
    EXPECT_EQ(playingVoices(bank), 0);

    // The sonar passes volumes down to -0.5 and reads them back.
    for (float volume : {0.5f, 0.001f, 0.0f, -0.25f, -0.5f, 0.3f}) {
        setMusicVolume(bank, volume);
        EXPECT_EQ(musicVolume(bank), volume);
    }
    for (unsigned ms : {0u, 89650u, 4000000000u}) {
        setMusicPosition(bank, ms);
        EXPECT_EQ(bank.music.playPositionMs, ms);
    }

    // Closed, twice: still silent and still answering.
    closeSoundBank(bank);
    closeSoundBank(bank);
    EXPECT_EQ(bank.engine.get(), nullptr);
    setMusicVolume(bank, -0.5f);
    setMusicPosition(bank, 0);
    play(bank, soundGet);
    EXPECT_EQ(musicVolume(bank), -0.5f);
    EXPECT_EQ(bank.plays[soundGet], 2);
    EXPECT_EQ(musicSeconds(bank), -1.0);
}

INSTANTIATE_TEST_SUITE_P(Banks, SilentBank,
                         ::testing::Values(Silence::neverCreated, Silence::noDevice));

// The bank owns its engine: a copy would close the device under the other.
static_assert(!std::is_copy_constructible_v<SoundBank>);
static_assert(!std::is_copy_assignable_v<SoundBank>);

// The flight speaks to the bank through SoundCues; each cue lands as the
// matching bank operation.
TEST(SoundBankCues, ReachTheBank) {
    SoundBank bank;
    createSoundBank(bank, "no-such-dir", noDevice);
    SoundCues& cues = bank;
    cues.startFlightSounds();
    EXPECT_TRUE(bank.music.started);
    EXPECT_EQ(bank.music.playPositionMs, 89650u);
    cues.playSound(soundBam);
    cues.setMusicVolume(-0.5f);
    cues.setMusicPosition(1234);
    EXPECT_EQ(bank.plays[soundBam], 1);
    EXPECT_EQ(musicVolume(bank), -0.5f);
    EXPECT_EQ(cues.musicVolume(), -0.5f);
    EXPECT_EQ(bank.music.playPositionMs, 1234u);
}

// The bank loads on its own thread from the moment it is made. Closing the
// bank, or making it anew, stops that thread (here most likely while it
// still reads the files); the flight waits for it instead. Under
// ThreadSanitizer these are the hand-overs to watch.
TEST(SoundBankLoading, IsStoppedOrWaitedFor) {
    SoundBank bank;
    createSoundBank(bank, "data", noDevice);
    createSoundBank(bank, "data", noDevice);  // the first engine closes
    closeSoundBank(bank);
    EXPECT_FALSE(soundLoading(bank));

    createSoundBank(bank, "data", noDevice);
    setMasterVolume(bank, 0.5f);  // kept until loaded; never waits
    beginFlightSounds(bank);
    EXPECT_FALSE(soundLoading(bank));
    EXPECT_EQ(bank.music.playPositionMs, 89650u);
    EXPECT_FALSE(hasSoundDevice(bank));
}

}  // namespace
