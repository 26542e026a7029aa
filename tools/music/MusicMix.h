// The music's timing and its mix bus: bars placed so the flight's entry
// point falls on a bar line, and a stereo mix on a circle of samples (what
// runs past the end wraps round to the beginning) with sends to the reverb
// and the ping-pong delay.
#pragma once

#include "common/Synth.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace music {

using synth::Biquad;
using synth::kPi;
using synth::kRate;
using synth::kTwoPi;
using synth::midiToHz;

// The flight starts the music at 89.65 s, which is bar 32; a pick-up
// restarts it from bar 0.
constexpr double kBar = 89.65 / 32.0;
constexpr double kBeat = kBar / 4.0;
constexpr int kBars = 48;
constexpr int kFlightEntryBar = 32;

// Stereo mix on a circle of n samples, with sends to the reverb and to the
// ping-pong delay.
struct Mix {
    size_t n;
    double seconds;
    std::vector<double> l, r, verb, delay;

    explicit Mix(size_t samples)
        : n(samples), seconds(samples / kRate), l(samples), r(samples), verb(samples),
          delay(samples) {}

    // Adds v at sample i (taken round the circle); pan -1 (left) .. +1
    // (right), constant power.
    void add(size_t i, double v, double pan, double verbSend, double delaySend) {
        i %= n;
        double a = (pan + 1.0) * kPi / 4.0;
        l[i] += v * std::cos(a);
        r[i] += v * std::sin(a);
        verb[i] += v * verbSend;
        delay[i] += v * delaySend;
    }
};

// A note that is still sounding when the music reaches an entry point
// (bar 0 or bar 32) fades out over the few seconds before it, so that the
// game always starts the music in a breath and never inside a held note.
// t and noteStart in seconds; loopSeconds is the length of the circle.
double entryFade(double noteStart, double t, double loopSeconds);

}  // namespace music
