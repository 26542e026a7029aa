#include "game/SoundSwitch.h"

void SoundSwitch::playSound(SoundId id) {
    // The music is never played through here; the id passes on unchanged
    // for anything else when effects are on.
    if (effects_) bank_.playSound(id);
}

void SoundSwitch::startFlightSounds() {
    bank_.startFlightSounds();
    volume_ = bank_.musicVolume();
    if (!music_) bank_.setMusicVolume(0.0f);
}

float SoundSwitch::musicVolume() const { return music_ ? bank_.musicVolume() : volume_; }

void SoundSwitch::setMusicVolume(float volume) {
    volume_ = volume;
    if (music_) bank_.setMusicVolume(volume);
}

void SoundSwitch::setMusicPosition(unsigned milliseconds) { bank_.setMusicPosition(milliseconds); }
