// SoundEngine: what a SoundBank owns behind its header (the OpenAL device,
// context, buffers and voices), and how it is loaded: on a thread of its
// own, so that making the bank costs start-up nothing. Private to the bank
// (SoundBank.cpp, SoundLoading.cpp).
//
// The hand-over: startLoading starts the loader, which alone opens the
// device, makes the sources, reads the eight files and fills the buffers,
// with the context current on its own thread only. Until it is joined, the
// game's thread touches nothing of the engine but `masterVolume` and the
// atomics; after finishLoading (the join) the loader is gone and the game's
// thread owns everything. Every bank operation that needs OpenAL calls
// finishLoading first, so the first such call waits for whatever is left of
// the loading (in the game: the start of the flight, seconds later).
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "flight/SoundCues.h"
#include "platform/SoundBank.h"

// One of the effect voices.
struct Voice {
    ALuint source = 0;
    SoundId id = soundCount;      // what it played last
    std::uint64_t startedAt = 0;  // play number of its last start; 0: never
};

struct SoundEngine {
    // Written by the loader, the game's thread's after finishLoading.
    ALCdevice* device = nullptr;  // null: silent engine
    ALCcontext* context = nullptr;
    // One buffer per source; 0 when the file was missing or unreadable.
    ALuint buffers[soundCount] = {};
    ALuint musicSource = 0;
    ALsizei musicFrames = 0;  // length of the music buffer in sample frames
    ALsizei musicRate = 0;    // its frames per second
    Voice voices[soundVoices];

    // The game's thread's alone.
    // Volume each later play of a source starts at; 1 until the flight.
    float defaultVolume[soundCount] = {1, 1, 1, 1, 1, 1, 1, 1};
    float masterVolume = 1.0f;  // as last set; given to OpenAL once loaded
    std::uint64_t playsStarted = 0;  // stamps Voice::startedAt

    // The loader and its hand-over.
    std::thread loader;
    std::atomic<bool> cancel{false};  // set by the closing bank
    std::atomic<bool> loaded{false};  // set by the loader as it ends
};

// The gain OpenAL gets for a volume: 0..1, silence below 0 and for NaN.
inline float alGainOf(float volume) {
    if (!(volume > 0.0f)) return 0.0f;
    return volume < 1.0f ? volume : 1.0f;
}

// Starts loading `engine` (fresh) from `dataDir`, on the default device or
// `deviceName`. Runs the loading here instead when no thread can be had.
void startLoading(SoundEngine& engine, const std::string& dataDir, const char* deviceName);

// Waits for the loader, if it has not been joined yet; then gives OpenAL the
// master volume set meanwhile. With `cancel`, asks it to stop first (what it
// did not load stays silent).
void finishLoading(SoundEngine& engine, bool cancel = false);
