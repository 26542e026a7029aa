// Sound files made on the fly for the sound bank's tests, and measurements
// of what OpenAL wrote. Levels are linear, full scale 1.0.
#pragma once

#include <string>
#include <vector>

#include "support/SoundFile.h"  // readSoundFile, mixDown, peak
#include "support/TempDir.h"

// What a tone file holds: a sine at `hz` from `fromSeconds` on and at
// `earlierHz` before (0: silence), both at `amplitude`. One channel.
struct Tone {
    int rate = 44100;
    double seconds = 0.25;
    double hz = 1000;
    double amplitude = 0.5;
    double fromSeconds = 0;
    double earlierHz = 0;
};

// Writes `tone` as a 16-bit WAV file, or as Ogg Vorbis when `ogg`.
void writeTone(const std::string& path, const Tone& tone, bool ogg = false);

// Writes `bytes` as they are (garbage, or empty).
void writeBytes(const std::string& path, const std::string& bytes);

// A sound file read back as one channel (the channels averaged); empty when
// it cannot be read. `rate` receives its frames per second (0 then).
std::vector<float> readSamples(const std::string& path, int* rate);

// How much of a tone at `hz` the samples hold, in amplitude times seconds:
// a burst of amplitude a lasting t seconds measures a*t, wherever it lies
// (for a whole number of cycles; other sounds add little if their
// frequencies are far off).
double toneAmount(const std::vector<float>& samples, int rate, double hz);
