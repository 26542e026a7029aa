// The sound bank's loader: opens the device quietly, makes the sources and
// reads the eight sound files into buffers, on its own thread (see
// SoundEngine.h for the hand-over).
#include <AL/al.h>
#include <AL/alc.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>  // before alsa/error.h, which uses va_list
#include <alsa/error.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "game/DataFile.h"
#include "platform/SoundDecoder.h"
#include "platform/SoundEngine.h"

namespace {

// File names in loading order (SoundId order).
constexpr const char* soundFiles[soundCount] = {
    "Vorlane.ogg", "bam.wav", "bonk.wav", "clap.wav",
    "snap.wav",    "get.wav", "motor.wav", "sonar.wav",
};

// The loader's niceness: its share of a busy processor is about a tenth of
// a game thread's, all of an idle one.
constexpr int loaderNice = 10;

// What the loader is given; copied, so it owns its strings.
struct LoadPlan {
    std::string dataDir;
    std::string deviceName;
    bool namedDevice = false;
};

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
        reportDataFile(path, "the sound device cannot play it (" + std::to_string(sound.rate) +
                                 " frames per second)");
        return 0;
    }
    return buffer;
}

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The device and its context, opened without the audio libraries' own
// diagnostics (OpenAL Soft's log level was set before its first call; ALSA's
// handler is silenced for the opening only, so a fault while playing still
// shows). False, with nothing open and one line of ours, when there is none.
bool openDevice(SoundEngine& engine, const LoadPlan& plan) {
    snd_lib_error_set_handler(ignoreAlsaError);
    engine.device = alcOpenDevice(plan.namedDevice ? plan.deviceName.c_str() : nullptr);
    snd_lib_error_set_handler(nullptr);
    if (engine.device) {
        engine.context = alcCreateContext(engine.device, nullptr);
        if (!engine.context) {
            alcCloseDevice(engine.device);
            engine.device = nullptr;
        }
    }
    if (!engine.device) {
        std::fprintf(stderr, "vorlane: no audio device: playing silently\n");
        std::fflush(stderr);
    }
    return engine.device != nullptr;
}

// Makes `context` current for this thread alone (OpenAL Soft's
// ALC_EXT_thread_local_context), so that the loader never changes what the
// game's thread, or another bank, has current. Without the extension it
// falls back to the process's current context.
void useContextHere(ALCdevice* device, ALCcontext* context) {
    using SetThreadContext = ALCboolean(ALC_APIENTRY*)(ALCcontext*);
    auto setThreadContext = reinterpret_cast<SetThreadContext>(
        alcIsExtensionPresent(device, "ALC_EXT_thread_local_context")
            ? alcGetProcAddress(device, "alcSetThreadContext")
            : nullptr);
    if (setThreadContext) setThreadContext(context);
    else if (context) alcMakeContextCurrent(context);
}

// Reads one file: decoded into its buffer when there is a device. The music,
// the one long file, is only opened (its header checked) when there is none.
void loadSource(SoundEngine& engine, const LoadPlan& plan, int id) {
    const std::string path = plan.dataDir + "/" + soundFiles[id];
    std::string why;
    SoundDecoder file;
    if (!openSound(path, file, why)) {
        reportDataFile(path, why);
        return;
    }
    if (id == soundMusic && !engine.device) return;
    DecodedSound sound;
    if (!decodeSound(file, sound, why, &engine.cancel)) {
        if (!why.empty()) reportDataFile(path, why);
        return;
    }
    if (!engine.device) return;
    engine.buffers[id] = uploadBuffer(sound, path);
    if (id == soundMusic && engine.buffers[id]) {
        engine.musicFrames = static_cast<ALsizei>(sound.samples.size() / sound.channels);
        engine.musicRate = sound.rate;
    }
}

// The loader's whole work, in the order of the sources.
void load(SoundEngine* engine, const LoadPlan& plan) {
    if (openDevice(*engine, plan)) {
        useContextHere(engine->device, engine->context);
        alGetError();
        engine->musicSource = makeFlatSource();
        for (Voice& voice : engine->voices) voice.source = makeFlatSource();
    }
    for (int id = 0; id < soundCount; ++id) {
        if (engine->cancel.load(std::memory_order_relaxed)) break;
        loadSource(*engine, plan, id);
    }
    if (engine->device) useContextHere(engine->device, nullptr);
    engine->loaded.store(true, std::memory_order_release);
}

// The loader thread: at a lower priority than the game's threads (Linux
// sets it per thread), so that the music's decoding takes the time the
// start-up leaves idle rather than slowing the window, the world's growth or
// the first frames down.
void loadOnItsThread(SoundEngine* engine, LoadPlan plan) {
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), loaderNice);
    load(engine, plan);
}

}  // namespace

void quietSoundLibraries() {
    if (!std::getenv("ALSOFT_LOGLEVEL")) setenv("ALSOFT_LOGLEVEL", "0", 0);
}

void startLoading(SoundEngine& engine, const std::string& dataDir, const char* deviceName) {
    quietSoundLibraries();  // a no-op when main did it first, as it should
    LoadPlan plan{dataDir, deviceName ? deviceName : "", deviceName != nullptr};
    try {
        engine.loader = std::thread(loadOnItsThread, &engine, plan);
    } catch (const std::system_error&) {
        load(&engine, plan);  // no thread to be had: load here
    }
}

void finishLoading(SoundEngine& engine, bool cancel) {
    if (!engine.loader.joinable()) return;
    if (cancel) engine.cancel.store(true, std::memory_order_relaxed);
    engine.loader.join();
    if (engine.device) {
        alcMakeContextCurrent(engine.context);
        alListenerf(AL_GAIN, alGainOf(engine.masterVolume));
    }
}
