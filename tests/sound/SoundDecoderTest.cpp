// Reading sound data files: what decodes, and the reason given for every
// kind of file that cannot be used. No OpenAL here.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "game/DataFile.h"
#include "platform/SoundDecoder.h"
#include "sound/SoundFixtures.h"

namespace {

// Writes `samples` (interleaved, `channels` per frame) in `format`.
void writeSamples(const std::string& path, int format, int channels, int rate,
                  const std::vector<short>& samples) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    sf_close(file);
}

// The first `n` bytes of the file at `from`, as the file `to`.
void copyHead(const std::string& from, const std::string& to, std::uintmax_t n) {
    std::filesystem::copy_file(from, to);
    std::filesystem::resize_file(to, n);
}

class SoundDecoding : public ::testing::Test {
protected:
    TempDir dir;
};

// Samples come back exactly as written (16-bit), frames interleaved in
// their order, at the file's rate; an Ogg file gives its whole length.
TEST_F(SoundDecoding, DecodesMonoStereoAndOggWhole) {
    const std::vector<short> mono = {0, 1000, -1000, 32767, -32768, 7};
    const std::vector<short> stereo = {1, -1, 2, -2, 3, -3};  // left, right, ...
    writeSamples(dir.file("mono.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, mono);
    writeSamples(dir.file("stereo.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, stereo);
    writeTone(dir.file("tone.ogg"), Tone{44100, 1.5}, true);

    DecodedSound sound;
    std::string why;
    ASSERT_TRUE(readSound(dir.file("mono.wav"), sound, why)) << why;
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.rate, 22050);
    EXPECT_EQ(sound.samples, std::vector<std::int16_t>(mono.begin(), mono.end()));

    ASSERT_TRUE(readSound(dir.file("stereo.wav"), sound, why)) << why;
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.rate, 48000);
    EXPECT_EQ(sound.samples, std::vector<std::int16_t>(stereo.begin(), stereo.end()));

    ASSERT_TRUE(readSound(dir.file("tone.ogg"), sound, why)) << why;
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.samples.size(), 66150u);  // 1.5 s at 44100
}

// The decoded limit: a sound of exactly the limit decodes; one frame less
// of room refuses it at the open, before anything is decoded.
TEST_F(SoundDecoding, TheDecodedLimitIsInclusive) {
    const std::vector<short> frames(1000, 5);
    writeSamples(dir.file("s.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000, frames);  // 2000 bytes
    DecodedSound sound;
    std::string why;
    EXPECT_TRUE(readSound(dir.file("s.wav"), sound, why, 2000)) << why;
    EXPECT_FALSE(readSound(dir.file("s.wav"), sound, why, 1999));
    EXPECT_EQ(why, "too large decoded (2000 bytes; at most 1999 bytes)");
    EXPECT_TRUE(sound.samples.empty());
    // The game's own limit: 64 MiB of samples.
    EXPECT_EQ(maxSoundDecodedBytes, 64u * 1024 * 1024);
}

// Every kind of file that cannot be used gives its reason, and none
// blocks: a FIFO without a writer would hang a plain open forever (an
// alarm ends the test instead).
TEST_F(SoundDecoding, EveryBadFileGivesItsReason) {
    writeTone(dir.file("whole.wav"), Tone{8000, 1.0});     // 16000 bytes of samples
    writeTone(dir.file("whole.ogg"), Tone{44100, 3.0}, true);
    // Noise does not compress: two seconds take many Ogg pages.
    std::vector<short> noise(88200);
    std::uint32_t word = 1;
    for (short& s : noise) s = static_cast<short>((word = word * 1664525u + 1013904223u) >> 18) - 8192;
    writeSamples(dir.file("noise.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, noise);
    const auto size = [&](const char* name) { return std::filesystem::file_size(dir.file(name)); };

    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;  // the start of the reason given
    };
    const std::vector<Case> cases = {
        {"missing", [](const std::string&) {}, "no such file"},
        {"empty", [](const std::string& p) { writeBytes(p, ""); }, "empty file"},
        {"text", [](const std::string& p) { writeBytes(p, "not a sound at all\n"); },
         "not a sound file that can be read"},
        {"directory", [](const std::string& p) { std::filesystem::create_directory(p); },
         "is a directory"},
        {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "is a pipe"},
        {"device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "is a device"},
        {"over the size on disk",
         [](const std::string& p) {
             writeBytes(p, "");
             std::filesystem::resize_file(p, maxSoundFileBytes + 1);  // sparse
         },
         "too large"},
        {"cut inside the header",
         [&](const std::string& p) { copyHead(dir.file("whole.wav"), p, 20); },
         "not a sound file that can be read"},
        {"wav cut inside the samples",
         [&](const std::string& p) { copyHead(dir.file("whole.wav"), p, size("whole.wav") - 1000); },
         "truncated (its header gives 16000 bytes of samples, the file holds 15000 bytes)"},
        {"ogg cut short",
         [&](const std::string& p) { copyHead(dir.file("whole.ogg"), p, size("whole.ogg") / 2); },
         "truncated (the stream has no end)"},
        // A page in the middle lost: libogg skips it, so fewer frames come
        // out than the last page's position gives. (libsndfile passes over
        // a lost first page of samples silently: it takes the stream to start
        // later.)
        {"ogg damaged inside",
         [&](const std::string& p) {
             std::filesystem::copy_file(dir.file("noise.ogg"), p);
             FILE* f = std::fopen(p.c_str(), "r+b");
             std::fseek(f, static_cast<long>(size("noise.ogg") / 2), SEEK_SET);
             std::fwrite(std::string(200, 'X').data(), 1, 200, f);
             std::fclose(f);
         },
         "truncated or corrupt (decoded "},
        {"a header and no frames",
         [](const std::string& p) { writeTone(p, Tone{8000, 0.0}); }, "holds no sound"},
        {"three channels",
         [](const std::string& p) {
             writeSamples(p, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 8000, std::vector<short>(300));
         },
         "3 channels (only mono and stereo play)"},
    };
    alarm(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".snd");
        c.make(path);
        DecodedSound sound;
        std::string why;
        EXPECT_FALSE(readSound(path, sound, why));
        EXPECT_EQ(why.rfind(c.reason, 0), 0u) << "the reason given: " << why;
        EXPECT_TRUE(sound.samples.empty());
    }
    alarm(0);
}

// Decoding stops when cancelled, leaving nothing and naming no fault; a
// descriptor is never left open, whatever happened.
TEST_F(SoundDecoding, CancelledDecodingLeavesNothingAndNoDescriptorLeaks) {
    writeTone(dir.file("tone.ogg"), Tone{44100, 2.0}, true);
    const int before = open("/dev/null", O_RDONLY);
    close(before);

    SoundDecoder file;
    std::string why;
    ASSERT_TRUE(openSound(dir.file("tone.ogg"), file, why)) << why;
    const std::atomic<bool> cancel{true};
    DecodedSound sound;
    EXPECT_FALSE(decodeSound(file, sound, why, &cancel));
    EXPECT_TRUE(why.empty()) << why;
    EXPECT_TRUE(sound.samples.empty());
    EXPECT_EQ(file.file, nullptr);

    EXPECT_FALSE(readSound(dir.file("missing.wav"), sound, why));
    writeBytes(dir.file("text.wav"), "text");
    EXPECT_FALSE(readSound(dir.file("text.wav"), sound, why));
    EXPECT_TRUE(readSound(dir.file("tone.ogg"), sound, why));
    // The lowest free descriptor is the one that was free at the start.
    const int after = open("/dev/null", O_RDONLY);
    close(after);
    EXPECT_EQ(after, before);
}

}  // namespace
