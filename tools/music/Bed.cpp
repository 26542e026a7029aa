/*
 * Adds a looping ambient bed to a Mix, runs its delay and reverb sends, then masters the result.
 * The bed is a slightly detuned stereo drone with a fifth above it and band-limited stereo noise
 * ("air"), all faded down around each section entry. Every filter, delay and reverb runs twice
 * over the buffer and keeps only the second pass, so the tail at the end of the loop is already
 * present at its start. addEffects reads mix.delay and mix.verb, so anything feeding those sends
 * must be added before it, and master comes last.
 */
#include "music/Bed.h"

#include "common/ToolCommon.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace music {

void addBed(Mix& mix) {
    // Rounds to a whole number of cycles per loop so the phase at the end matches the start; for a
    // 60 s loop, 73.416 Hz gives 4404.97 cycles, so 4405 cycles and 73.4167 Hz.
    auto loopHz = [&](double hz) { return std::round(hz * mix.seconds) / mix.seconds; };
    // The 0.13 Hz offset between channels makes them beat slowly against each other.
    double droneL = loopHz(midiToHz(38)), droneR = loopHz(midiToHz(38) + 0.13);
    double fifth = loopHz(midiToHz(45));
    // The loop end lands on time 0 again, so its dip joins the one at the start.
    double entries[3] = {0.0, kFlightEntryBar * kBar, mix.seconds};

    tools::Rng rng(0xA1A);
    std::vector<double> airL(mix.n), airR(mix.n);
    for (size_t i = 0; i < mix.n; ++i) {
        airL[i] = rng.bipolar();
        airR[i] = rng.bipolar();
    }
    // Band-limit the air on the circle: two passes, keeping the second, so
    // the filter state at the start is the state at the end.
    for (std::vector<double>* air : {&airL, &airR}) {
        Biquad a = Biquad::bandpass(520, 0.8), b = Biquad::lowpass(1200, 0.7);
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < mix.n; ++i) {
                double y = b.process(a.process((*air)[i]));
                if (pass == 1) (*air)[i] = y;
            }
    }

    for (size_t i = 0; i < mix.n; ++i) {
        double t = i / kRate;
        double breath = 1.0;
        for (double e : entries) {
            double d = (t - e) / 1.6;
            // A Gaussian dip of width 1.6 s: at an entry the bed drops to about 0.1 of its level.
            breath -= 0.9 * std::exp(-d * d);
        }
        // 6 and 17 whole cycles per loop, so these modulations also wrap seamlessly.
        double slow = 0.5 + 0.5 * std::cos(kTwoPi * 6.0 * t / mix.seconds);
        double swell = 0.6 + 0.4 * std::cos(kTwoPi * 17.0 * t / mix.seconds + 1.0);

        double pl = droneL * t, pr = droneR * t;
        double dl = std::sin(kTwoPi * (pl - std::floor(pl))) +
                    0.25 * std::sin(2.0 * kTwoPi * (pl - std::floor(pl)));
        double dr = std::sin(kTwoPi * (pr - std::floor(pr))) +
                    0.25 * std::sin(2.0 * kTwoPi * (pr - std::floor(pr)));
        double pf = fifth * t;
        double f = 0.18 * std::sin(kTwoPi * (pf - std::floor(pf))) * slow;
        double drone = 0.07 * breath * (0.8 + 0.2 * swell);
        double air = 0.05 * breath * (0.4 + 0.6 * slow);
        mix.l[i] += drone * (dl + f) + air * airL[i];
        mix.r[i] += drone * (dr + f) + air * airR[i];
        mix.verb[i] += 0.15 * drone * (dl + dr);
    }
}

void addEffects(Mix& mix) {
    // Delay: a dotted eighth, alternating sides, darkening with each repeat.
    size_t d = synth::samplesFor(0.75 * kBeat);
    std::vector<double> bufL(d, 0.0), bufR(d, 0.0);
    synth::OnePoleLowpass toneL(2600), toneR(2600);
    size_t pos = 0;
    // The first pass fills the delay lines with the loop's own echoes, and the kept second pass
    // starts with them.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < mix.n; ++i) {
            double outL = bufL[pos], outR = bufR[pos];
            // Input enters on the left only and feedback crosses sides, so repeats alternate and
            // lose 0.42 of their level and some treble each time.
            bufL[pos] = toneL.process(mix.delay[i] + 0.42 * outR);
            bufR[pos] = toneR.process(0.42 * outL);
            if (++pos == d) pos = 0;
            if (pass == 1) {
                mix.l[i] += 0.55 * outL;
                mix.r[i] += 0.55 * outR;
                mix.verb[i] += 0.2 * (outL + outR);
            }
        }

    synth::Reverb hall(0.89, 0.35);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < mix.n; ++i) {
            double wl = 0, wr = 0;
            hall.process(mix.verb[i], wl, wr);
            if (pass == 1) {
                mix.l[i] += 0.9 * wl;
                mix.r[i] += 0.9 * wr;
            }
        }
}

void master(Mix& mix) {
    for (std::vector<double>* ch : {&mix.l, &mix.r}) {
        Biquad hp = Biquad::highpass(28, 0.707);
        std::vector<double> out(mix.n);
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < mix.n; ++i) {
                double y = hp.process((*ch)[i]);
                if (pass == 1) out[i] = y;
            }
        *ch = out;
    }
    double peak = std::max(synth::peakOf(mix.l), synth::peakOf(mix.r));
    // Scales both channels by the same gain, so the louder one peaks at -3 dBFS and the stereo
    // balance is kept.
    double g = synth::dbToGain(-3.0) / peak;
    for (size_t i = 0; i < mix.n; ++i) {
        mix.l[i] *= g;
        mix.r[i] *= g;
    }
}

}  // namespace music
