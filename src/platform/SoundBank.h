// SoundBank: every sound of the game, flat 2D playback over OpenAL Soft with
// files decoded by libsndfile.
//
// One bank holds the engine (device, context, a small pool of one-shot
// voices), eight sources loaded from the data folder (the looping music and
// seven effects) and the state of the playing music. The bank owns its
// engine: it cannot be copied, and destroying it closes the device. The
// flight reaches it through the SoundCues interface it implements.
//
// Faults never stop the game: with no audio device, or a missing, empty or
// corrupt file, the affected sounds are silent and every operation still
// works. Each bad file is named in one line on standard error (through
// reportDataFile, with the reason); no device gives the one line "vorlane:
// no audio device: playing silently" instead of the audio libraries' own.
// The music handle always reads back the volume last set, even when silent
// and even for volumes below 0 (which play as silence).
//
// Start-up never waits for the sound: createSoundBank only starts a loader
// thread, which opens the device and reads the eight files into OpenAL
// buffers (with the context current on that thread alone) while the game
// goes on. The first operation that needs OpenAL waits for the loader if it
// has not ended (in the game, beginFlightSounds, seconds later); until then
// setMasterVolume only records its value, and closing the bank stops the
// loader. Without a device the effects are still read, so that a bad file
// is named on any machine, and the music's header is checked (decoding it
// all would only cost start-up time).
//
// Volumes are linear gains. What reaches OpenAL is the value clamped to
// 0..1 (below 0, or NaN, is silence); the value as set is what reads back.
// The heard level of an effect is its source's default volume times the
// master volume.
//
// Effects play on a pool of `soundVoices` OpenAL sources. Each `play` takes
// an idle voice; when all are busy it takes the voice that started longest
// ago, so a new sound is never dropped. The music has its own source and is
// never taken by an effect.
//
// Only the game's one thread may call in here (the loader is the bank's
// own); every call makes the bank's OpenAL context current first, so several
// banks can live in one process (tests do that).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "flight/SoundCues.h"

struct SoundEngine;  // OpenAL device, context, buffers, voices, loader; private

// Number of one-shot voices shared by the effects.
constexpr int soundVoices = 16;

// The tracked looping play of the music, started by beginFlightSounds.
struct MusicHandle {
    bool started = false;
    float volume = 1.0f;          // last value set; read back by musicVolume
    unsigned playPositionMs = 0;  // last value passed to setMusicPosition
};

struct SoundEngineCloser {
    void operator()(SoundEngine* engine) const;
};

struct SoundBank final : SoundCues {
    SoundBank() = default;
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // null or device-less: silent bank
    std::unique_ptr<SoundEngine, SoundEngineCloser> engine;
    MusicHandle music;
    // How often each source was played with `play` (observable in tests).
    std::array<int, soundCount> plays{};

    // SoundCues, for the flight: the free functions below.
    void playSound(SoundId id) override;
    void startFlightSounds() override;
    float musicVolume() const override;
    void setMusicVolume(float volume) override;
    void setMusicPosition(unsigned milliseconds) override;
};

// OpenAL Soft prints its own lines (nine, with ALSA's, when there is no
// device); the bank says what matters in its own. This sets the library's
// log level to none unless the user chose one (ALSOFT_LOGLEVEL), which the
// library reads at its first call. It changes the environment, so the game
// calls it first thing in main, before any thread runs; createSoundBank
// calls it too, for programs that did not (then it must come before any
// thread of theirs).
void quietSoundLibraries();

// Starts opening the default device (or `deviceName` when given) and loading
// the eight sources from `dataDir`, and returns at once. Never fails: what
// cannot be opened or decoded stays silent and is named on standard error.
// Each file is decoded whole into one OpenAL buffer (mono or stereo, 16-bit,
// at most maxSoundDecodedBytes; the music's 134.5 s of stereo are 23.7 MB,
// held twice while OpenAL takes its copy). Calling it again on a bank
// closes the bank's old engine first. Before it, nothing in the process
// calls OpenAL (whose log level is set at the first call).
void createSoundBank(SoundBank& bank, const std::string& dataDir = "data",
                     const char* deviceName = nullptr);

// Master volume of everything (the game sets 0.5). Never waits: while the
// bank is loading, the value is kept and given to OpenAL once it has loaded.
void setMasterVolume(SoundBank& bank, float volume);

// Start of the flight: default volumes of the sources, then the music
// started looping with its handle kept, then moved to 89650 ms. Waits for
// the loading when it has not yet ended.
// The music's volume becomes its default volume (1.0), as for any new play;
// its position is set before the source starts, so the piece's opening is
// never heard.
void beginFlightSounds(SoundBank& bank);

// One-shot 2D play of an effect at its default volume.
// Always counted in `plays`, heard only when the bank has a device and the
// source loaded. An id outside 0..soundCount-1 is ignored.
void play(SoundBank& bank, SoundId id);

// The music: its volume as last set, and where it plays.
float musicVolume(const SoundBank& bank);
void setMusicVolume(SoundBank& bank, float volume);
// Moves the music to `milliseconds` into the piece; since it loops, a
// position past its end wraps around.
// Before beginFlightSounds, setMusicVolume and setMusicPosition only record.
void setMusicPosition(SoundBank& bank, unsigned milliseconds);

// For tests and tools, to look at what OpenAL is doing and close the device
// (which is what finishes a file written by OpenAL Soft's wave writer).

// True when the bank has an open device (sounds can be heard).
bool hasSoundDevice(const SoundBank& bank);

// Effect voices playing `id` right now; soundCount counts every voice.
int playingVoices(const SoundBank& bank, SoundId id = soundCount);

// True while the bank is still loading (the next operation that needs
// OpenAL would wait). Never waits itself.
bool soundLoading(const SoundBank& bank);

// Where OpenAL's playback of the music is, in seconds into the piece; -1
// when no music plays (not started, no device or no music file).
double musicSeconds(const SoundBank& bank);

// Stops the loading and every sound and releases the voices, buffers,
// context and device (also done when the bank goes).
// The bank is silent afterwards (engine null); `plays` and the music
// handle's volume and position keep their values.
void closeSoundBank(SoundBank& bank);
