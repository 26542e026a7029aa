// SoundSwitch: the player's "no music" and "no effects" settings, standing
// between the flight and the sound bank.
//
// The flight steers the music's volume and reads it back (the sonar acts on
// a silent music); with the music switched off it must see the same values
// as with it on, or its behaviour would change. So the switch remembers the
// volume the flight set and reads that back, while the bank keeps the music
// at 0. Effects switched off are simply not passed on.
#pragma once

#include "flight/SoundCues.h"

class SoundSwitch final : public SoundCues {
public:
    // `bank` receives what is switched on; it outlives the switch.
    SoundSwitch(SoundCues& bank, bool music, bool effects) : bank_(bank), music_(music), effects_(effects) {}

    void playSound(SoundId id) override;
    void startFlightSounds() override;
    float musicVolume() const override;
    void setMusicVolume(float volume) override;
    void setMusicPosition(unsigned milliseconds) override;

private:
    SoundCues& bank_;
    bool music_;
    bool effects_;
    float volume_ = 1.0f;  // the music's volume as the flight last set it
};
