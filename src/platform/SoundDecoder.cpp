#include "platform/SoundDecoder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "game/DataFile.h"

namespace {

// Frames decoded per libsndfile read, and between two looks at `cancel`.
constexpr sf_count_t blockFrames = 65536;

std::string bytes(std::uint64_t n) { return std::to_string(n) + " bytes"; }

// A libsndfile message without its closing full stop.
std::string trimmed(const char* message) {
    std::string text = message ? message : "unknown error";
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
    return text;
}

// Bytes one frame takes in the data chunk of an uncompressed WAV file; 0
// for the compressed encodings, whose length is not a plain multiple.
std::uint64_t pcmFrameBytes(const SF_INFO& info) {
    int sampleBytes = 0;
    switch (info.format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: sampleBytes = 1; break;
        case SF_FORMAT_PCM_16: sampleBytes = 2; break;
        case SF_FORMAT_PCM_24: sampleBytes = 3; break;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT: sampleBytes = 4; break;
        case SF_FORMAT_DOUBLE: sampleBytes = 8; break;
        default: return 0;
    }
    return static_cast<std::uint64_t>(sampleBytes) * static_cast<std::uint64_t>(info.channels);
}

// A WAV file cut inside its samples: libsndfile plays what is there and
// counts frames from the file's length, while the data chunk's header still
// gives the length written. Empty when whole (or not uncompressed WAV).
std::string wavCutShort(SoundDecoder& sound) {
    if ((sound.info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV) return {};
    const std::uint64_t frameBytes = pcmFrameBytes(sound.info);
    if (frameBytes == 0) return {};
    SF_CHUNK_INFO data{};
    std::memcpy(data.id, "data", 4);
    data.id_size = 4;
    SF_CHUNK_ITERATOR* chunk = sf_get_chunk_iterator(sound.file, &data);
    if (!chunk || sf_get_chunk_size(chunk, &data) != SF_ERR_NO_ERROR) return {};
    const std::uint64_t held = static_cast<std::uint64_t>(sound.info.frames) * frameBytes;
    if (data.datalen <= held) return {};
    return "truncated (its header gives " + bytes(data.datalen) + " of samples, the file holds " +
           bytes(held) + ")";
}

// What is wrong with the header of an opened file; empty when it can play.
std::string headerFault(SoundDecoder& sound, std::uint64_t maxDecodedBytes) {
    const SF_INFO& info = sound.info;
    if (info.channels != 1 && info.channels != 2) {
        return std::to_string(info.channels) + " channels (only mono and stereo play)";
    }
    if (info.samplerate <= 0) return "no sample rate";
    // libsndfile gives this length to an Ogg stream whose end page is gone.
    if (info.frames == SF_COUNT_MAX) return "truncated (the stream has no end)";
    if (info.frames <= 0) return "holds no sound";
    const std::uint64_t decoded = static_cast<std::uint64_t>(info.frames) *
                                  static_cast<std::uint64_t>(info.channels) * sizeof(std::int16_t);
    if (decoded > maxDecodedBytes) {
        return "too large decoded (" + bytes(decoded) + "; at most " + bytes(maxDecodedBytes) + ")";
    }
    return wavCutShort(sound);
}

}  // namespace

SoundDecoder::~SoundDecoder() { closeSound(*this); }

void closeSound(SoundDecoder& sound) {
    if (sound.file) sf_close(sound.file);
    if (sound.fd >= 0) close(sound.fd);
    sound.file = nullptr;
    sound.fd = -1;
    sound.info = SF_INFO{};
}

bool openSound(const std::string& path, SoundDecoder& sound, std::string& why,
               std::uint64_t maxDecodedBytes) {
    closeSound(sound);
    sound.path = path;
    sound.fd = openDataFile(path, maxSoundFileBytes, why);
    if (sound.fd < 0) return false;
    struct stat st{};
    if (fstat(sound.fd, &st) == 0 && st.st_size == 0) {
        why = "empty file";
        closeSound(sound);
        return false;
    }
    // The descriptor stays ours (closed by closeSound), whatever the open does.
    sound.file = sf_open_fd(sound.fd, SFM_READ, &sound.info, SF_FALSE);
    if (!sound.file) {
        why = "not a sound file that can be read (" + trimmed(sf_strerror(nullptr)) + ")";
        closeSound(sound);
        return false;
    }
    why = headerFault(sound, maxDecodedBytes);
    if (!why.empty()) {
        closeSound(sound);
        return false;
    }
    return true;
}

bool decodeSound(SoundDecoder& sound, DecodedSound& out, std::string& why,
                 const std::atomic<bool>* cancel) {
    out = DecodedSound{};
    why.clear();
    if (!sound.file) {
        why = "not open";
        return false;
    }
    const int channels = sound.info.channels;
    const sf_count_t expected = sound.info.frames;  // checked by openSound
    out.channels = channels;
    out.rate = sound.info.samplerate;
    // Exactly the header's length (within the limit, checked at the open),
    // so the whole piece is one allocation; anything past it is not read.
    out.samples.resize(static_cast<size_t>(expected) * channels);
    sf_count_t frames = 0;
    while (frames < expected) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            closeSound(sound);
            out = DecodedSound{};
            return false;
        }
        const sf_count_t want = std::min(blockFrames, expected - frames);
        const sf_count_t got = sf_readf_short(sound.file, out.samples.data() + frames * channels, want);
        if (got <= 0) break;
        frames += got;
    }
    if (sf_error(sound.file) != SF_ERR_NO_ERROR) {
        why = "corrupt (" + trimmed(sf_strerror(sound.file)) + ")";
    } else if (frames < expected) {
        why = "truncated or corrupt (decoded " + std::to_string(frames) + " of the " +
              std::to_string(expected) + " frames its header gives)";
    }
    closeSound(sound);
    if (!why.empty()) {
        out = DecodedSound{};
        return false;
    }
    return true;
}

bool readSound(const std::string& path, DecodedSound& out, std::string& why,
               std::uint64_t maxDecodedBytes) {
    SoundDecoder sound;
    if (!openSound(path, sound, why, maxDecodedBytes)) {
        out = DecodedSound{};
        return false;
    }
    return decodeSound(sound, out, why);
}
