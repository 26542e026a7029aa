// CountedSounds: the sound cues of a flight counted and recorded, nothing
// heard. Reads back the music's volume and position as a sound bank does.
#pragma once

#include <array>

#include "flight/SoundCues.h"

struct CountedSounds final : SoundCues {
    std::array<int, soundCount> plays{};
    bool flightStarted = false;
    float volume = 1.0f;
    unsigned musicPositionMs = 0;

    void playSound(SoundId id) override {
        if (id >= 0 && id < soundCount) ++plays[id];
    }
    void startFlightSounds() override {
        flightStarted = true;
        volume = 1.0f;
        musicPositionMs = 89650;
    }
    float musicVolume() const override { return volume; }
    void setMusicVolume(float v) override { volume = v; }
    void setMusicPosition(unsigned ms) override { musicPositionMs = ms; }
};
