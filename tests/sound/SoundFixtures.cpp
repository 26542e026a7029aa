/*
 * Makes and measures test sound: writeTone renders a one-channel sine through libsndfile,
 * switching frequency at a set time, and writeBytes stores raw bytes as given. readSamples reads a
 * file back mixed to one channel, and toneAmount measures how much of one frequency those samples
 * hold.
 */
#include "sound/SoundFixtures.h"

#include <sndfile.h>

#include <cerrno>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <stdexcept>

void writeTone(const std::string& path, const Tone& tone, bool ogg) {
    SF_INFO info{};
    info.samplerate = tone.rate;
    info.channels = 1;
    info.format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    // Rounded to whole frames: 0.25 s at 44100 Hz gives 11025 frames.
    const auto frames = static_cast<size_t>(std::lround(tone.seconds * tone.rate));
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / tone.rate;
        const double hz = t >= tone.fromSeconds ? tone.hz : tone.earlierHz;
        // A frequency of 0, such as the default earlierHz, writes silence.
        samples[i] = hz > 0 ? static_cast<float>(tone.amplitude * std::sin(2 * M_PI * hz * t)) : 0.0f;
    }
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
}

void writeBytes(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

std::vector<float> readSamples(const std::string& path, int* rate) {
    const SoundFile sound = readSoundFile(path);
    *rate = sound.rate;
    return mixDown(sound);
}

double toneAmount(const std::vector<float>& samples, int rate, double hz) {
    std::complex<double> sum = 0;
    const double w = 2 * M_PI * hz / rate;
    for (size_t n = 0; n < samples.size(); ++n) sum += static_cast<double>(samples[n]) * std::polar(1.0, -w * n);
    // A single-frequency transform: a whole-cycle sine of amplitude a over N samples sums to
    // a·N/2, so this returns a·N/rate, or a·t (0.5 for 0.2 s gives 0.1).
    return 2 * std::abs(sum) / rate;
}
