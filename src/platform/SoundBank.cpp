#include "platform/SoundBank.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <vector>

#include "platform/SoundEngine.h"

namespace {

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

// The engine once loaded (waiting for the loader if need be) when it can
// make sound, with its context current; else null.
SoundEngine* ready(SoundEngine* engine) {
    if (!engine) return nullptr;
    finishLoading(*engine);
    if (!engine->device) return nullptr;
    if (alcGetCurrentContext() != engine->context) alcMakeContextCurrent(engine->context);
    return engine;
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
    finishLoading(*engine, true);
    if (ready(engine)) {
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
    startLoading(*bank.engine, dataDir, deviceName);
}

void setMasterVolume(SoundBank& bank, float volume) {
    SoundEngine* engine = bank.engine.get();
    if (!engine) return;
    engine->masterVolume = volume;
    // While the loader runs, finishLoading gives it to OpenAL; never wait here.
    if (engine->loader.joinable() && !engine->loaded.load(std::memory_order_acquire)) return;
    if (ready(engine)) alListenerf(AL_GAIN, alGainOf(volume));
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
    SoundEngine* engine = ready(bank.engine.get());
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
    SoundEngine* engine = ready(bank.engine.get());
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
    if (SoundEngine* engine = ready(bank.engine.get())) {
        if (engine->musicSource) alSourcef(engine->musicSource, AL_GAIN, alGainOf(volume));
    }
}

void setMusicPosition(SoundBank& bank, unsigned milliseconds) {
    MusicHandle& music = bank.music;
    music.playPositionMs = milliseconds;
    if (!music.started) return;
    SoundEngine* engine = ready(bank.engine.get());
    if (!engine || !engine->musicSource || engine->musicFrames <= 0) return;
    // In whole sample frames, exact for any rate; wrapped into the loop.
    const std::uint64_t frame = std::uint64_t{milliseconds} *
                                static_cast<std::uint64_t>(engine->musicRate) / 1000u %
                                static_cast<std::uint64_t>(engine->musicFrames);
    alSourcei(engine->musicSource, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
}

bool hasSoundDevice(const SoundBank& bank) { return ready(bank.engine.get()) != nullptr; }

bool soundLoading(const SoundBank& bank) {
    return bank.engine && bank.engine->loader.joinable() &&
           !bank.engine->loaded.load(std::memory_order_acquire);
}

int playingVoices(const SoundBank& bank, SoundId id) {
    SoundEngine* engine = ready(bank.engine.get());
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
    SoundEngine* engine = ready(bank.engine.get());
    if (!engine || !engine->musicSource) return -1.0;
    ALint state = AL_STOPPED;
    alGetSourcei(engine->musicSource, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) return -1.0;
    ALfloat seconds = 0.0f;
    alGetSourcef(engine->musicSource, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void closeSoundBank(SoundBank& bank) { bank.engine.reset(); }
