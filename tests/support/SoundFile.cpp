/*
 * Decodes a sound file through libsndfile into interleaved float samples, then gives an average of
 * its channels as one track and the largest magnitude over a sample range. mixDown and peak work
 * on the SoundFile that readSoundFile returns.
 */
#include "support/SoundFile.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>

SoundFile readSoundFile(const std::string& path) {
    SoundFile sound;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // With a null handle, sf_strerror reports why the last open failed.
        std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return sound;
    }
    sound.format = info.format;
    sound.channels = info.channels;
    sound.rate = info.samplerate;
    sound.samples.resize(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t got = sf_readf_float(file, sound.samples.data(), info.frames);
    // Keeps only the frames actually read, so 100 stereo frames read of 120 leave 200 samples, and
    // an error count keeps none.
    sound.samples.resize(static_cast<size_t>(got > 0 ? got : 0) * info.channels);
    sf_close(file);
    return sound;
}

std::vector<float> mixDown(const SoundFile& sound) {
    std::vector<float> mono(sound.frames());
    for (size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < sound.channels; ++c) sum += sound.samples[i * sound.channels + c];
        mono[i] = sum / sound.channels;
    }
    return mono;
}

float peak(const std::vector<float>& samples, size_t from, size_t to) {
    float most = 0;
    for (size_t i = from; i < to && i < samples.size(); ++i) most = std::fmax(most, std::fabs(samples[i]));
    return most;
}
