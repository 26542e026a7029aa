// make_sounds: synthesises the game's seven sound effects into
// data/{bam,bonk,clap,snap,get,motor,sonar}.wav (mono 44.1 kHz 16-bit PCM).
//
// Usage: make_sounds [output-dir]      (output-dir defaults to "data")
//
// Every effect is built from noise, decaying resonances and filters with a
// fixed random seed, faded in and out so it starts and stops at zero, and
// scaled to a peak below full scale. The game sets each effect's loudness
// through its default volume, so the files themselves are all near -1 dBFS.
#include "common/SoundFileOut.h"
#include "common/Synth.h"
#include "common/ToolCommon.h"

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

using synth::Biquad;
using synth::kRate;
using synth::kTwoPi;
using synth::mode;
using Buffer = std::vector<double>;

constexpr double kPeak = 0.89;  // -1 dBFS

// Writes mono 44.1 kHz 16-bit PCM. The conversion to integers is done here,
// rounding to nearest, so the bytes do not depend on libsndfile's own
// float handling.
bool writeWav16(const std::string& path, const Buffer& samples) {
    SNDFILE* f = tools::openSoundForWriting(path, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    if (!f) return false;
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        double v = std::lround(samples[i] * 32767.0);
        if (v > 32767.0) v = 32767.0;
        if (v < -32767.0) v = -32767.0;
        pcm[i] = static_cast<short>(v);
    }
    sf_count_t written = sf_write_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    sf_close(f);
    return written == static_cast<sf_count_t>(pcm.size());
}

Buffer blank(double seconds) { return Buffer(synth::samplesFor(seconds), 0.0); }

// Every effect ends the same way: the rumble below `rumbleHz` taken off,
// faded in and out over the given seconds, and scaled to kPeak.
Buffer finished(Buffer x, double rumbleHz, double fadeIn, double fadeOut) {
    Biquad hp = Biquad::highpass(rumbleHz, 0.707);
    for (double& v : x) v = hp.process(v);
    synth::fadeEdges(x, fadeIn, fadeOut);
    synth::scaleToPeak(x, kPeak);
    return x;
}

// A decaying resonance: frequency, time constant in seconds, level.
struct Mode {
    double hz, tau, amp;
};

// A voxel knocked out: a low thud under a burst of crackling grit.
Buffer makeBam() {
    tools::Rng rng(0xBA11);
    Buffer x = blank(0.42);

    // Thud: a sine whose pitch falls from about 140 Hz to 45 Hz.
    double phase = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        double t = i / kRate;
        phase += kTwoPi * (45.0 + 95.0 * std::exp(-t / 0.025)) / kRate;
        x[i] += 0.9 * std::exp(-t / 0.11) * std::sin(phase);
    }

    // Body: broadband noise behind a low-pass that closes as it decays.
    Biquad lp = Biquad::lowpass(6000, 0.8);
    for (size_t i = 0; i < x.size(); ++i) {
        double t = i / kRate;
        lp.setLowpass(500.0 + 5500.0 * std::exp(-t / 0.04), 0.9);
        x[i] += 0.8 * std::exp(-t / 0.045) * lp.process(rng.bipolar());
    }

    // Grit: short band-passed noise grains, dense at first and thinning out,
    // which is what makes it crunch rather than boom.
    for (int g = 0; g < 48; ++g) {
        // Exponentially spaced starts: a dense crack that thins into rubble.
        double start;
        do start = -0.06 * std::log(1.0 - rng.uniform());
        while (start > 0.28);
        double len = rng.range(0.002, 0.009);
        double amp = rng.range(0.25, 0.7) * std::exp(-start / 0.1);
        Biquad bp = Biquad::bandpass(rng.range(600, 3800), rng.range(2.0, 5.0));
        size_t s0 = synth::samplesFor(start), n = synth::samplesFor(len);
        for (size_t k = 0; k < n + 400 && s0 + k < x.size(); ++k) {
            double env = k < n ? std::sin(synth::kPi * k / n) : 0.0;
            x[s0 + k] += 2.2 * amp * bp.process(env * rng.bipolar());
        }
    }

    // Hard but not harsh: a soft clip on the sum, and the fizz it makes
    // above 9 kHz taken off again.
    Biquad top = Biquad::lowpass(9000, 0.7);
    for (double& v : x) v = top.process(std::tanh(1.6 * v));
    return finished(std::move(x), 30, 0.001, 0.06);
}

// A hollow, soft knock: a few low resonances of a closed shell, struck
// with something padded.
Buffer makeBonk() {
    tools::Rng rng(0xB04C);
    Buffer x = blank(0.2);
    const Mode modes[] = {{150, 0.060, 0.8}, {228, 0.045, 1.0}, {517, 0.022, 0.45},
                          {866, 0.012, 0.22}, {1290, 0.007, 0.1}};
    for (size_t i = 0; i < x.size(); ++i) {
        double t = i / kRate;
        // The shell sags slightly in pitch just after the hit.
        double bend = 1.0 + 0.06 * std::exp(-t / 0.012);
        for (const Mode& m : modes) x[i] += m.amp * mode(t, m.hz * bend, m.tau);
    }
    // The padded contact: a few milliseconds of dull noise.
    Biquad lp = Biquad::lowpass(1400, 0.7);
    size_t contact = synth::samplesFor(0.006);
    for (size_t i = 0; i < x.size(); ++i) {
        double env = i < contact ? std::sin(synth::kPi * i / contact) : 0.0;
        x[i] += 0.5 * lp.process(env * rng.bipolar());
    }
    return finished(std::move(x), 40, 0.0015, 0.04);
}

// One mechanical tick: a sliver of high noise and the ring of small
// metal parts.
void addTick(Buffer& x, double at, double gain, double brightness, tools::Rng& rng) {
    const Mode modes[] = {{2350, 0.0075, 1.0}, {3720, 0.0045, 0.7}, {5230, 0.0028, 0.5},
                          {7400, 0.0018, 0.3}};
    size_t s0 = synth::samplesFor(at);
    Biquad hp = Biquad::highpass(1800 * brightness, 0.7);
    size_t burst = synth::samplesFor(0.0012);
    for (size_t k = 0; s0 + k < x.size(); ++k) {
        double t = k / kRate;
        double v = 0;
        for (const Mode& m : modes) v += m.amp * mode(t, m.hz * brightness, m.tau);
        double n = k < burst ? (1.0 - double(k) / burst) * rng.bipolar() : 0.0;
        x[s0 + k] += gain * (0.55 * v + 0.9 * hp.process(n));
    }
}

// The grip taking an axis: a click and, a moment later, the detent seating
// with a lower, duller tock.
Buffer makeClap() {
    tools::Rng rng(0xC1A9);
    Buffer x = blank(0.075);
    addTick(x, 0.0005, 1.0, 1.0, rng);
    addTick(x, 0.0135, 0.75, 0.62, rng);
    for (size_t i = synth::samplesFor(0.0135); i < x.size(); ++i) {
        double t = i / kRate - 0.0135;
        x[i] += 0.35 * mode(t, 820, 0.01);
    }
    return finished(std::move(x), 120, 0.0004, 0.02);
}

// The grip springing back: one small, bright click.
Buffer makeSnap() {
    tools::Rng rng(0x5AA9);
    Buffer x = blank(0.045);
    addTick(x, 0.0005, 1.0, 1.35, rng);
    return finished(std::move(x), 200, 0.0004, 0.015);
}

// A data voxel collected: four bell strikes climbing a fifth-and-fourth
// ladder, over a faint rising sweep.
Buffer makeGet() {
    Buffer x = blank(1.0);
    const double notes[] = {76, 83, 88, 95};  // E5 B5 E6 B6
    const double partials[][3] = {
        // ratio, relative level, decay factor
        {1.0, 1.0, 1.0}, {2.0, 0.32, 0.6}, {3.01, 0.14, 0.4}, {4.23, 0.09, 0.25}, {5.4, 0.05, 0.18}};
    for (int k = 0; k < 4; ++k) {
        double start = 0.075 * k;
        double f0 = synth::midiToHz(notes[k]);
        double tau = 0.32 - 0.04 * k;
        double amp = 1.0 - 0.12 * k;
        for (size_t i = synth::samplesFor(start); i < x.size(); ++i) {
            double t = i / kRate - start;
            // Each strike glides up into its note, which is what reads as
            // "rising" even within one tone.
            double glide = 1.0 - 0.03 * std::exp(-t / 0.015);
            double v = 0;
            for (const auto& p : partials)
                v += p[1] * mode(t, f0 * p[0] * glide, tau * p[2]);
            double attack = std::min(1.0, t / 0.003);
            x[i] += amp * attack * v;
        }
    }
    // A soft upward shimmer under the strikes.
    double phase = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        double t = i / kRate;
        phase += kTwoPi * (700.0 + 2600.0 * std::min(1.0, t / 0.35)) / kRate;
        double env = std::sin(synth::kPi * std::min(1.0, t / 0.5));
        x[i] += 0.08 * env * env * std::sin(phase);
    }
    return finished(std::move(x), 60, 0.002, 0.25);
}

// One engine beat. At full speed the game plays it eight to nine times a
// second, so it is kept short and round: the overlap of successive beats
// has to blur into a steady putter, not a train of clicks.
Buffer makeMotor() {
    tools::Rng rng(0x7070);
    Buffer x = blank(0.12);
    double phase = 0;
    Biquad body = Biquad::lowpass(900, 0.8);
    Biquad pop = Biquad::bandpass(320, 1.5);
    for (size_t i = 0; i < x.size(); ++i) {
        double t = i / kRate;
        // A low buzz (its harmonics carry it on small speakers) that drops
        // a little in pitch, and a puff of noise for the exhaust pop.
        phase += kTwoPi * (66.0 + 18.0 * std::exp(-t / 0.02)) / kRate;
        double tone = 0;
        for (int h = 1; h <= 12; ++h) tone += std::sin(h * phase) / h;
        double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.03);
        double puff = std::exp(-t / 0.012) * pop.process(rng.bipolar());
        x[i] = env * body.process(tone) + 1.4 * puff;
    }
    return finished(std::move(x), 35, 0.002, 0.03);
}

// A clean sonar ping with echoes that come back duller and fainter, and a
// little room around them.
Buffer makeSonar() {
    Buffer dry = blank(1.5);
    for (size_t i = 0; i < dry.size(); ++i) {
        double t = i / kRate;
        double hz = 1180.0 - 12.0 * std::min(1.0, t / 0.8);
        double attack = std::min(1.0, t / 0.006);
        double env = 0.82 * std::exp(-t / 0.08) + 0.18 * std::exp(-t / 0.26);
        dry[i] = attack * env *
                 (std::sin(kTwoPi * hz * t) + 0.03 * std::sin(2.0 * kTwoPi * hz * t));
    }

    Buffer x = dry;
    const double delays[] = {0.37, 0.74, 1.11};
    const double gains[] = {0.2, 0.085, 0.035};
    for (int e = 0; e < 3; ++e) {
        Biquad lp = Biquad::lowpass(2200.0 - 500.0 * e, 0.7);
        size_t d = synth::samplesFor(delays[e]);
        for (size_t i = d; i < x.size(); ++i) x[i] += gains[e] * lp.process(dry[i - d]);
    }

    synth::Reverb room(0.78, 0.4);
    for (size_t i = 0; i < x.size(); ++i) {
        double l = 0, r = 0;
        room.process(x[i], l, r);
        x[i] += 0.18 * (l + r);
    }
    return finished(std::move(x), 80, 0.002, 0.3);
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = tools::outputDir(argc, argv);
    struct Effect {
        const char* file;
        std::function<Buffer()> make;
    };
    const Effect effects[] = {{"bam.wav", makeBam},     {"bonk.wav", makeBonk},
                              {"clap.wav", makeClap},   {"snap.wav", makeSnap},
                              {"get.wav", makeGet},     {"motor.wav", makeMotor},
                              {"sonar.wav", makeSonar}};
    for (const Effect& e : effects) {
        if (!writeWav16(tools::joinPath(dir, e.file), e.make())) return 1;
    }
    return 0;
}
