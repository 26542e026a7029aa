#include "platform/SoundBank.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <cstdint>
#include <vector>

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

// Ceiling on decoded samples per file (all channels; 16-bit, so 128 MiB):
// a file larger than this is cut, not allowed to exhaust memory.
constexpr std::int64_t maxSamples = std::int64_t{1} << 26;

// Frames decoded per libsndfile read.
constexpr sf_count_t readFrames = 65536;

// One of the effect voices.
struct Voice {
    ALuint source = 0;
    SoundId id = soundCount;      // what it played last
    std::uint64_t startedAt = 0;  // play number of its last start; 0: never
};

}  // namespace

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

// Decodes a mono or stereo file into a new buffer. Returns 0 (a silent
// source) for a missing, empty, corrupt or otherwise unusable file; a file
// that breaks off part way keeps what decoded before the break.
ALuint loadBuffer(const std::string& path, ALsizei* framesOut, ALsizei* rateOut) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return 0;
    const int channels = info.channels;
    const int rate = info.samplerate;
    std::vector<short> samples;
    if ((channels == 1 || channels == 2) && rate > 0) {
        // Read until the data ends instead of trusting the header's length.
        std::vector<short> chunk(static_cast<size_t>(readFrames) * channels);
        for (;;) {
            const sf_count_t got = sf_readf_short(file, chunk.data(), readFrames);
            if (got <= 0) break;
            const auto n = static_cast<std::int64_t>(got) * channels;
            if (static_cast<std::int64_t>(samples.size()) + n > maxSamples) break;
            samples.insert(samples.end(), chunk.begin(), chunk.begin() + n);
        }
    }
    sf_close(file);
    if (samples.empty()) return 0;

    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                 samples.data(), static_cast<ALsizei>(samples.size() * sizeof(short)), rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    *framesOut = static_cast<ALsizei>(samples.size() / channels);
    *rateOut = rate;
    return buffer;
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

    engine->device = alcOpenDevice(deviceName);
    if (!engine->device) return;
    engine->context = alcCreateContext(engine->device, nullptr);
    if (!engine->context || !alcMakeContextCurrent(engine->context)) {
        if (engine->context) alcDestroyContext(engine->context);
        alcCloseDevice(engine->device);
        engine->context = nullptr;
        engine->device = nullptr;
        return;
    }
    alGetError();
    engine->musicSource = makeFlatSource();
    for (Voice& voice : engine->voices) voice.source = makeFlatSource();

    for (int id = 0; id < soundCount; ++id) {
        ALsizei frames = 0, rate = 0;
        engine->buffers[id] = loadBuffer(dataDir + "/" + soundFiles[id], &frames, &rate);
        if (id == soundMusic) {
            engine->musicFrames = frames;
            engine->musicRate = rate;
        }
    }
}

void setMasterVolume(SoundBank& bank, float volume) {
    if (live(bank.engine.get())) alListenerf(AL_GAIN, alGainOf(volume));
}

void beginFlightSounds(SoundBank& bank) {
    if (bank.engine) {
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
