#include "platform/SoundBank.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdarg>  // before alsa/error.h, which uses va_list
#include <alsa/error.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include "game/DataFile.h"
#include "platform/SoundDecoder.h"

// Only constant-initialised data at namespace scope: createSoundBank runs in
// a static initialiser of the game, possibly before any dynamic initialiser
// of this file would have run.
namespace {

// File names in loading order (SoundId order).
constexpr const char* soundFiles[soundCount] = {
    "Vorlane.ogg", "bam.wav", "bonk.wav", "clap.wav",
    "snap.wav",    "get.wav", "motor.wav", "sonar.wav",
};

// Default volumes, set at the start of the flight in this order.
struct DefaultVolume {
    SoundId id;
    float volume;
};
constexpr DefaultVolume flightVolumes[] = {
    {soundMusic, 1.0f},   {soundMotor, 0.05f}, {soundClap, 0.125f},
    {soundSnap, 0.125f},  {soundSonar, 0.125f}, {soundBam, 0.5f},
    {soundBonk, 0.5f},    {soundGet, 0.5f},
};

// Where the music starts at the flight and after a silent sonar ping.
constexpr unsigned musicStartMs = 89650;

// One of the effect voices.
struct Voice {
    ALuint source = 0;
    SoundId id = soundCount;      // what it played last
    std::uint64_t startedAt = 0;  // play number of its last start; 0: never
};

}  // namespace

// The music, decoded whole on a thread of its own so that start-up never
// waits for it. The file is opened (and its header checked) on the game's
// thread; from then until the thread is joined only the thread touches
// `file` and `sound`. The game's thread joins it at the music's first use
// (the start of the flight) or when the engine closes, which cancels it.
struct MusicLoad {
    SoundDecoder file;
    DecodedSound sound;              // the thread's result, read after the join
    std::atomic<bool> cancel{false};  // set by the closing engine
    std::atomic<bool> done{false};    // set by the thread when it ends
    std::thread thread;
};

struct SoundEngine {
    ALCdevice* device = nullptr;  // null: silent engine
    ALCcontext* context = nullptr;
    // One buffer per source; 0 when the file was missing or unreadable.
    ALuint buffers[soundCount] = {};
    // Volume each later play of a source starts at; 1 until the flight.
    float defaultVolume[soundCount] = {1, 1, 1, 1, 1, 1, 1, 1};
    ALuint musicSource = 0;
    ALsizei musicFrames = 0;  // length of the music buffer in sample frames
    ALsizei musicRate = 0;    // its frames per second
    Voice voices[soundVoices];
    std::uint64_t playsStarted = 0;  // stamps Voice::startedAt
    MusicLoad musicLoad;
};

namespace {

// The gain OpenAL gets for a volume: 0..1, silence below 0 and for NaN.
float alGainOf(float volume) {
    if (!(volume > 0.0f)) return 0.0f;
    return volume < 1.0f ? volume : 1.0f;
}

// The engine when it can make sound, with its context current; else null.
SoundEngine* live(SoundEngine* engine) {
    if (!engine || !engine->device) return nullptr;
    if (alcGetCurrentContext() != engine->context) alcMakeContextCurrent(engine->context);
    return engine;
}

// A source that plays flat: at the listener, no distance attenuation.
ALuint makeFlatSource() {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    return source;
}

// A new buffer holding `sound`; 0 when OpenAL refuses it (named on
// standard error as a fault of the file at `path`).
ALuint uploadBuffer(const DecodedSound& sound, const std::string& path) {
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, sound.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                 sound.samples.data(),
                 static_cast<ALsizei>(sound.samples.size() * sizeof(std::int16_t)), sound.rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        reportDataFile(path, "the sound device cannot play it (" +
                                 std::to_string(sound.rate) + " frames per second)");
        return 0;
    }
    return buffer;
}

// Body of the music's thread: decode, name the file if that fails (unless
// cancelled), mark the load done.
void decodeMusic(MusicLoad* load) {
    std::string why;
    const std::string path = load->file.path;
    if (!decodeSound(load->file, load->sound, why, &load->cancel) && !why.empty()) {
        reportDataFile(path, why);
    }
    load->done.store(true, std::memory_order_release);
}

// Waits for the music's thread, if it runs, after asking it to stop when
// `cancel`; afterwards the game's thread owns the decoded samples.
void joinMusic(SoundEngine& engine, bool cancel) {
    MusicLoad& load = engine.musicLoad;
    if (!load.thread.joinable()) return;
    if (cancel) load.cancel.store(true, std::memory_order_relaxed);
    load.thread.join();
}

// The music's first use: waits for its decoding (at once when it has
// ended) and moves the samples into the music buffer.
void finishMusic(SoundEngine& engine) {
    joinMusic(engine, false);
    DecodedSound& sound = engine.musicLoad.sound;
    if (sound.samples.empty()) return;
    if (engine.device && !engine.buffers[soundMusic]) {
        engine.buffers[soundMusic] = uploadBuffer(sound, engine.musicLoad.file.path);
        if (engine.buffers[soundMusic]) {
            engine.musicFrames = static_cast<ALsizei>(sound.samples.size() / sound.channels);
            engine.musicRate = sound.rate;
        }
    }
    sound = DecodedSound{};  // OpenAL holds its own copy
}

// OpenAL Soft and ALSA each print their own lines when no device opens
// (nine of them on a machine without a sound card); the bank says it in
// one. OpenAL Soft reads its log level at its first call, so this comes
// first; a level the user set is kept. ALSA's handler is silenced only for
// the device's opening, so a fault while playing still shows.
void quietAudioLibraries() {
    if (!std::getenv("ALSOFT_LOGLEVEL")) setenv("ALSOFT_LOGLEVEL", "0", 0);
}

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The device, opened without the audio libraries' own diagnostics; null
// (with one line of ours) when there is none.
ALCdevice* openDevice(const char* deviceName) {
    quietAudioLibraries();
    snd_lib_error_set_handler(ignoreAlsaError);
    ALCdevice* device = alcOpenDevice(deviceName);
    snd_lib_error_set_handler(nullptr);
    return device;
}

void reportNoDevice() {
    std::fprintf(stderr, "vorlane: no audio device: playing silently\n");
    std::fflush(stderr);
}

// The voice for a new one-shot: an idle one, else the one that started
// longest ago (stopped here so that it can take the new buffer). Null only
// when OpenAL gave no voices at all.
Voice* takeVoice(SoundEngine& engine) {
    Voice* oldest = nullptr;
    for (Voice& voice : engine.voices) {
        if (!voice.source) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && state != AL_PAUSED) return &voice;
        if (!oldest || voice.startedAt < oldest->startedAt) oldest = &voice;
    }
    if (oldest) alSourceStop(oldest->source);
    return oldest;
}

}  // namespace

void SoundEngineCloser::operator()(SoundEngine* engine) const {
    if (!engine) return;
    joinMusic(*engine, true);
    if (live(engine)) {
        std::vector<ALuint> sources;
        if (engine->musicSource) sources.push_back(engine->musicSource);
        for (const Voice& voice : engine->voices) {
            if (voice.source) sources.push_back(voice.source);
        }
        if (!sources.empty()) {
            alSourceStopv(static_cast<ALsizei>(sources.size()), sources.data());
            alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
        }
        for (ALuint buffer : engine->buffers) {
            if (buffer) alDeleteBuffers(1, &buffer);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(engine->context);
        alcCloseDevice(engine->device);
    }
    delete engine;
}

void SoundBank::playSound(SoundId id) { play(*this, id); }
void SoundBank::startFlightSounds() { beginFlightSounds(*this); }
float SoundBank::musicVolume() const { return ::musicVolume(*this); }
void SoundBank::setMusicVolume(float volume) { ::setMusicVolume(*this, volume); }
void SoundBank::setMusicPosition(unsigned milliseconds) { ::setMusicPosition(*this, milliseconds); }

void createSoundBank(SoundBank& bank, const std::string& dataDir, const char* deviceName) {
    bank.engine.reset(new SoundEngine);
    SoundEngine* engine = bank.engine.get();
    quietAudioLibraries();  // before any thread of ours and any OpenAL call

    // The music first, so that its decoding overlaps everything after.
    std::string why;
    MusicLoad& music = engine->musicLoad;
    const std::string musicPath = dataDir + "/" + soundFiles[soundMusic];
    if (!openSound(musicPath, music.file, why)) {
        reportDataFile(musicPath, why);
    } else {
        try {
            music.thread = std::thread(decodeMusic, &music);
        } catch (const std::system_error&) {
            decodeMusic(&music);  // no thread to be had: decode here
        }
    }

    engine->device = openDevice(deviceName);
    if (engine->device) {
        engine->context = alcCreateContext(engine->device, nullptr);
        if (!engine->context || !alcMakeContextCurrent(engine->context)) {
            if (engine->context) alcDestroyContext(engine->context);
            alcCloseDevice(engine->device);
            engine->context = nullptr;
            engine->device = nullptr;
        }
    }
    if (engine->device) {
        alGetError();
        engine->musicSource = makeFlatSource();
        for (Voice& voice : engine->voices) voice.source = makeFlatSource();
    } else {
        reportNoDevice();
    }

    // The effects are short: decoded here, and checked even when silent so
    // that a bad file is named on any machine.
    for (int id = soundMusic + 1; id < soundCount; ++id) {
        const std::string path = dataDir + "/" + soundFiles[id];
        DecodedSound sound;
        if (!readSound(path, sound, why)) {
            reportDataFile(path, why);
        } else if (engine->device) {
            engine->buffers[id] = uploadBuffer(sound, path);
        }
    }
}

void setMasterVolume(SoundBank& bank, float volume) {
    if (live(bank.engine.get())) alListenerf(AL_GAIN, alGainOf(volume));
}

void beginFlightSounds(SoundBank& bank) {
    if (bank.engine) {
        finishMusic(*bank.engine);  // waits only if still decoding
        for (const DefaultVolume& d : flightVolumes) bank.engine->defaultVolume[d.id] = d.volume;
    }
    // The music starts anew at its default volume, like any play. Its
    // position is set while the source is still stopped (OpenAL applies it
    // when the source starts), so the opening of the piece is never heard.
    MusicHandle& music = bank.music;
    music.started = true;
    music.volume = bank.engine ? bank.engine->defaultVolume[soundMusic] : 1.0f;
    SoundEngine* engine = live(bank.engine.get());
    const bool audible = engine && engine->musicSource && engine->buffers[soundMusic];
    if (audible) {
        alSourceStop(engine->musicSource);
        alSourcei(engine->musicSource, AL_BUFFER, static_cast<ALint>(engine->buffers[soundMusic]));
        alSourcei(engine->musicSource, AL_LOOPING, AL_TRUE);
        alSourcef(engine->musicSource, AL_GAIN, alGainOf(music.volume));
    }
    setMusicPosition(bank, musicStartMs);
    if (audible) alSourcePlay(engine->musicSource);
}

void play(SoundBank& bank, SoundId id) {
    if (id < 0 || id >= soundCount) return;
    ++bank.plays[id];
    SoundEngine* engine = live(bank.engine.get());
    if (!engine || !engine->buffers[id]) return;
    Voice* voice = takeVoice(*engine);
    if (!voice) return;
    voice->id = id;
    voice->startedAt = ++engine->playsStarted;
    alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(engine->buffers[id]));
    alSourcef(voice->source, AL_GAIN, alGainOf(engine->defaultVolume[id]));
    alSourcePlay(voice->source);
}

float musicVolume(const SoundBank& bank) { return bank.music.volume; }

void setMusicVolume(SoundBank& bank, float volume) {
    MusicHandle& music = bank.music;
    music.volume = volume;
    if (!music.started) return;
    if (SoundEngine* engine = live(bank.engine.get())) {
        if (engine->musicSource) alSourcef(engine->musicSource, AL_GAIN, alGainOf(volume));
    }
}

void setMusicPosition(SoundBank& bank, unsigned milliseconds) {
    MusicHandle& music = bank.music;
    music.playPositionMs = milliseconds;
    if (!music.started) return;
    SoundEngine* engine = live(bank.engine.get());
    if (!engine || !engine->musicSource || engine->musicFrames <= 0) return;
    // In whole sample frames, exact for any rate; wrapped into the loop.
    const std::uint64_t frame = std::uint64_t{milliseconds} *
                                static_cast<std::uint64_t>(engine->musicRate) / 1000u %
                                static_cast<std::uint64_t>(engine->musicFrames);
    alSourcei(engine->musicSource, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
}

bool hasSoundDevice(const SoundBank& bank) { return bank.engine && bank.engine->device; }

bool musicLoading(const SoundBank& bank) {
    return bank.engine && bank.engine->musicLoad.thread.joinable() &&
           !bank.engine->musicLoad.done.load(std::memory_order_acquire);
}

int playingVoices(const SoundBank& bank, SoundId id) {
    SoundEngine* engine = live(bank.engine.get());
    if (!engine) return 0;
    int count = 0;
    for (const Voice& voice : engine->voices) {
        if (!voice.source || (id != soundCount && voice.id != id)) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) ++count;
    }
    return count;
}

double musicSeconds(const SoundBank& bank) {
    if (!bank.music.started) return -1.0;
    SoundEngine* engine = live(bank.engine.get());
    if (!engine || !engine->musicSource) return -1.0;
    ALint state = AL_STOPPED;
    alGetSourcei(engine->musicSource, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) return -1.0;
    ALfloat seconds = 0.0f;
    alGetSourcef(engine->musicSource, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void closeSoundBank(SoundBank& bank) { bank.engine.reset(); }
