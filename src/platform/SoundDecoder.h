// SoundDecoder: reading one sound data file into 16-bit samples, with
// libsndfile, and saying what is wrong with it when it cannot be used.
//
// Opening and decoding are two steps so that they can run on two threads:
// open a file on the game's thread (libsndfile keeps the reason of a failed
// open in one process-wide variable, so opens must not overlap), then decode
// it on any one thread. Nothing here calls OpenAL or reports anything; the
// caller names the file with reportDataFile.
//
// A sound is refused, with a short reason, when it is missing, not a regular
// file, larger than maxSoundFileBytes on disk or maxSoundDecodedBytes
// decoded, empty, not a sound format libsndfile reads, neither mono nor
// stereo, cut short (a WAV data chunk or an Ogg stream that ends early), or
// when it decodes to fewer frames than its header gives (corrupt).
#pragma once

#include <sndfile.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// Largest sound once decoded: 16-bit samples of all channels, in bytes.
constexpr std::uint64_t maxSoundDecodedBytes = std::uint64_t{64} << 20;

// A sound file opened and its header checked. Owns the descriptor and the
// libsndfile handle; both are closed by closeSound or when it goes.
struct SoundDecoder {
    SoundDecoder() = default;
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    std::string path;
    int fd = -1;
    SNDFILE* file = nullptr;  // null: not open
    SF_INFO info{};           // frames, rate and channels from the header
};

// The samples of a sound: interleaved 16-bit frames of `channels` (1 or 2)
// channels at `rate` frames per second.
struct DecodedSound {
    int channels = 0;
    int rate = 0;
    std::vector<std::int16_t> samples;
};

// Opens `path` into `sound` (closing what it held) and checks the header.
// False, with `why` set and `sound` closed, when the file cannot be used;
// a decoded size above `maxDecodedBytes` is refused here when the header
// tells the length.
bool openSound(const std::string& path, SoundDecoder& sound, std::string& why,
               std::uint64_t maxDecodedBytes = maxSoundDecodedBytes);

// Decodes an open sound into `out`, then closes the file. Exactly the
// header's length is decoded (what a file holds beyond it is left unread),
// so the decoded size is the one openSound checked. False, with `why` set
// and `out` emptied, when the data breaks off or is corrupt. When `cancel`
// becomes true the decoding stops between two blocks and returns false with
// `why` empty.
bool decodeSound(SoundDecoder& sound, DecodedSound& out, std::string& why,
                 const std::atomic<bool>* cancel = nullptr);

// Closes the file (the record can be opened again).
void closeSound(SoundDecoder& sound);

// openSound and decodeSound in one; the way the short effects are read.
bool readSound(const std::string& path, DecodedSound& out, std::string& why,
               std::uint64_t maxDecodedBytes = maxSoundDecodedBytes);
