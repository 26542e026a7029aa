// SoundBank: every sound of the game, flat 2D playback over OpenAL Soft with
// files decoded by libsndfile.
//
// One bank holds the engine (device, context, a small pool of one-shot
// voices), eight sources loaded from the data folder (the looping music and
// seven effects) and the handle of the playing music. The game creates one
// bank during static initialisation and never releases it.
//
// Faults never stop the game: with no audio device, or a missing, empty or
// corrupt file, the affected sounds are silent and every operation still
// works. The music handle always reads back the volume last set, even when
// silent and even for volumes below 0 (which play as silence).
#pragma once

#include <array>
#include <string>

// The sources, in loading order.
enum SoundId {
    soundMusic,
    soundBam,
    soundBonk,
    soundClap,
    soundSnap,
    soundGet,
    soundMotor,
    soundSonar,
    soundCount
};

struct SoundEngine;  // OpenAL device, context, buffers and voices; private

// The tracked looping play of the music, obtained by beginFlightSounds.
struct MusicHandle {
    SoundEngine* engine = nullptr;
    bool started = false;
    float volume = 1.0f;          // last value set; read back by getVolume
    unsigned playPositionMs = 0;  // last value passed to setPlayPosition
};

struct SoundBank {
    SoundEngine* engine = nullptr;  // null or device-less: silent bank
    MusicHandle music;
    // How often each source was played with `play` (observable in tests).
    std::array<int, soundCount> plays{};
};

// Opens the default device (or `deviceName` when given) and loads the eight
// sources from `dataDir` ("data" in the game). Never fails: what cannot be
// opened or decoded stays silent.
void createSoundBank(SoundBank& bank, const std::string& dataDir = "data",
                     const char* deviceName = nullptr);

// Master volume of everything (the game sets 0.5).
void setMasterVolume(SoundBank& bank, float volume);

// Start of the flight: default volumes of the sources, then the music
// started looping with its handle kept, then moved to 89650 ms.
void beginFlightSounds(SoundBank& bank);

// One-shot 2D play of an effect at its default volume.
void play(SoundBank& bank, SoundId id);

// The music handle.
float getVolume(const MusicHandle& music);
void setVolume(MusicHandle& music, float volume);
void setPlayPosition(MusicHandle& music, unsigned milliseconds);
