// QuietSounds: the flight's sound cues with no sound, counting the collision
// sounds so a flight can tell it hit something.
#pragma once

#include "flight/SoundCues.h"

class QuietSounds : public SoundCues {
public:
    void playSound(SoundId id) override {
        if (id == soundBonk) ++bonks;
        if (id == soundBam) ++bams;
    }
    void startFlightSounds() override { volume_ = 1.0f; }
    float musicVolume() const override { return volume_; }
    void setMusicVolume(float volume) override { volume_ = volume; }
    void setMusicPosition(unsigned) override {}

    int bonks = 0;
    int bams = 0;

private:
    float volume_ = 1.0f;
};
