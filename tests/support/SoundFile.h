// Reading a sound file back in the tests, through libsndfile as the game
// reads its sounds: the committed data, the tools' fresh output and what
// the sound bank wrote. Levels are linear, full scale 1.0.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A whole sound file as libsndfile decodes it.
struct SoundFile {
    int format = 0;    // libsndfile's SF_FORMAT_* container | encoding
    int channels = 0;
    int rate = 0;      // frames per second
    std::vector<float> samples;  // interleaved, every frame that was read

    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Reads every frame of the file at `path`. When it cannot be opened the
// result is empty (no samples, rate 0) and one line on standard error names
// the file and libsndfile's reason.
SoundFile readSoundFile(const std::string& path);

// The file's channels averaged into one.
std::vector<float> mixDown(const SoundFile& sound);

// The largest magnitude in samples[from, to) (to is clipped to the end).
float peak(const std::vector<float>& samples, size_t from, size_t to);
