// Signal building blocks for the sound tools (make_sounds, make_music):
// filters, an alias-reduced saw, decaying modes, edge fades and a stereo
// reverb. Everything runs in double precision at 44.1 kHz and keeps no
// hidden state, so a render is the same on every run.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace synth {

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

inline size_t samplesFor(double seconds) {
    return static_cast<size_t>(std::lround(seconds * kRate));
}

inline double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// Second-order section with the usual cookbook designs.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    static Biquad make(double b0, double b1, double b2, double a0, double a1, double a2) {
        Biquad f;
        f.b0 = b0 / a0;
        f.b1 = b1 / a0;
        f.b2 = b2 / a0;
        f.a1 = a1 / a0;
        f.a2 = a2 / a0;
        return f;
    }
    static Biquad lowpass(double hz, double q) {
        double w = kTwoPi * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        return make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }
    static Biquad highpass(double hz, double q) {
        double w = kTwoPi * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        return make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }
    // Band-pass with 0 dB at the centre.
    static Biquad bandpass(double hz, double q) {
        double w = kTwoPi * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        return make(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
    }
    // Retunes a low-pass in place, keeping its state, for swept filters.
    void setLowpass(double hz, double q) {
        Biquad f = lowpass(hz, q);
        b0 = f.b0, b1 = f.b1, b2 = f.b2, a1 = f.a1, a2 = f.a2;
    }
    double process(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

struct OnePoleLowpass {
    double a = 0, y = 0;
    explicit OnePoleLowpass(double hz = 1000.0) { set(hz); }
    void set(double hz) { a = 1.0 - std::exp(-kTwoPi * hz / kRate); }
    double process(double x) { return y += a * (x - y); }
};

// Sawtooth with polyBLEP corrections at the wrap, so bright pad voices do
// not fold back into audible aliases.
struct Saw {
    double phase = 0;
    double next(double hz) {
        double dt = hz / kRate;
        double v = 2.0 * phase - 1.0;
        if (phase < dt) {
            double t = phase / dt;
            v -= t + t - t * t - 1.0;
        } else if (phase > 1.0 - dt) {
            double t = (phase - 1.0) / dt;
            v -= t * t + t + t + 1.0;
        }
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
};

// A struck resonance: a sine that starts at zero and decays with time
// constant tau seconds.
inline double mode(double t, double hz, double tau, double phase = 0.0) {
    return std::exp(-t / tau) * std::sin(kTwoPi * hz * t + phase);
}

// Raised-cosine fades at both ends, so a sound starts and stops at zero
// without a step.
inline void fadeEdges(std::vector<double>& x, double inSeconds, double outSeconds) {
    size_t nIn = std::min(x.size(), samplesFor(inSeconds));
    size_t nOut = std::min(x.size(), samplesFor(outSeconds));
    for (size_t i = 0; i < nIn; ++i) x[i] *= 0.5 - 0.5 * std::cos(kPi * i / nIn);
    for (size_t i = 0; i < nOut; ++i)
        x[x.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * i / nOut);
}

inline double peakOf(const std::vector<double>& x) {
    double p = 0;
    for (double v : x) p = std::max(p, std::fabs(v));
    return p;
}

inline void scaleToPeak(std::vector<double>& x, double peak) {
    double p = peakOf(x);
    if (p <= 0) return;
    for (double& v : x) v *= peak / p;
}

// Stereo reverb after the well-known Schroeder-Moorer layout: eight damped
// feedback combs in parallel, then four all-passes, per channel, with the
// right channel's delays spread a little longer for width.
class Reverb {
public:
    Reverb(double roomSize, double damping) {
        static const std::array<int, 8> combs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static const std::array<int, 4> allpasses = {556, 441, 341, 225};
        const int spread = 23;
        for (int ch = 0; ch < 2; ++ch) {
            for (int i = 0; i < 8; ++i) comb_[ch][i].buf.assign(combs[i] + ch * spread, 0.0);
            for (int i = 0; i < 4; ++i) allpass_[ch][i].buf.assign(allpasses[i] + ch * spread, 0.0);
        }
        feedback_ = roomSize;
        damp_ = damping;
    }

    // Feeds one (mono) input sample, returns the wet left and right.
    void process(double in, double& outL, double& outR) {
        double input = in * 0.015;
        for (int ch = 0; ch < 2; ++ch) {
            double acc = 0;
            for (Comb& c : comb_[ch]) {
                double y = c.buf[c.pos];
                c.store = y * (1.0 - damp_) + c.store * damp_;
                c.buf[c.pos] = input + c.store * feedback_;
                if (++c.pos == c.buf.size()) c.pos = 0;
                acc += y;
            }
            for (AllPass& a : allpass_[ch]) {
                double b = a.buf[a.pos];
                a.buf[a.pos] = acc + b * 0.5;
                if (++a.pos == a.buf.size()) a.pos = 0;
                acc = b - acc;
            }
            (ch == 0 ? outL : outR) = acc;
        }
    }

private:
    struct Comb {
        std::vector<double> buf;
        size_t pos = 0;
        double store = 0;
    };
    struct AllPass {
        std::vector<double> buf;
        size_t pos = 0;
    };
    std::array<std::array<Comb, 8>, 2> comb_;
    std::array<std::array<AllPass, 4>, 2> allpass_;
    double feedback_;
    double damp_;
};

}  // namespace synth
