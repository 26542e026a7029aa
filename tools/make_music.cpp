// make_music: composes and renders the game's music, data/Vorlane.ogg
// (Ogg Vorbis, stereo, 44.1 kHz, 48 bars, about 134 s).
//
// Usage: make_music [output-dir]       (output-dir defaults to "data")
//
// How the game plays it shapes the piece: the flight starts it at 89.65 s
// and loops it, and every data voxel picked up restarts it from 0. So
//   - bar 32 begins exactly at 89.65 s (a bar is 89.65 / 32 s), and both
//     entry points, bar 0 and bar 32, start a phrase from a quiet breath;
//   - the whole piece is rendered on a circle: notes and effect tails that
//     run past the end wrap round to the beginning, continuous oscillators
//     have whole numbers of cycles per loop, and the reverb and delays run
//     round the loop twice so that their state at the start is the tail of
//     the end. The loop therefore has no seam.
//
// Over a D pedal drone: slow saw pads on two chord cycles, a soft FM pulse
// sequence with ping-pong echoes, sparse inharmonic bells, a slow
// heartbeat, a gliding sine lead and a breath of filtered noise.
#include "Synth.h"
#include "ToolCommon.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using synth::Biquad;
using synth::kPi;
using synth::kRate;
using synth::kTwoPi;
using synth::midiToHz;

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

    // pan -1 (left) .. +1 (right), constant power.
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
double entryFade(double noteStart, double t, double loopSeconds) {
    const double fade = 3.6;
    double entry = noteStart < kFlightEntryBar * kBar ? kFlightEntryBar * kBar : loopSeconds;
    if (t >= entry) return 0.0;
    if (t <= entry - fade) return 1.0;
    double x = (entry - t) / fade;
    return 0.5 - 0.5 * std::cos(kPi * x);
}

// --- Voices -----------------------------------------------------------

// Pad voice: three detuned saws under a low-pass that opens with the swell.
void padNote(Mix& mix, double start, double hold, double midi, double gain, double pan) {
    // Long attack and release, so one chord swells out of the last.
    const double attack = 1.5, release = 4.5;
    double length = hold + release;
    size_t s0 = synth::samplesFor(start), count = synth::samplesFor(length);
    double hz = midiToHz(midi);
    const double detune[3] = {-0.0042, 0.0, 0.0047};  // about -7, 0, +8 cents
    synth::Saw saws[3];
    saws[1].phase = 0.33;
    saws[2].phase = 0.71;
    Biquad lp1 = Biquad::lowpass(400, 0.6), lp2 = Biquad::lowpass(400, 0.6);
    for (size_t k = 0; k < count; ++k) {
        double t = k / kRate;
        double env = t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1.0;
        if (t > hold) env *= std::exp(-(t - hold) / (release / 4.0));
        if (k % 32 == 0) {
            double cutoff = 420.0 + 1900.0 * env;
            lp1.setLowpass(cutoff, 0.6);
            lp2.setLowpass(cutoff, 0.6);
        }
        double v = 0;
        for (int s = 0; s < 3; ++s) v += saws[s].next(hz * (1.0 + detune[s]));
        v = lp2.process(lp1.process(v));
        double fade = entryFade(start, start + t, mix.seconds);
        mix.add(s0 + k, gain * env * fade * v, pan, 0.45, 0.0);
    }
}

// Pulse voice: a soft two-operator FM pluck.
void pluckNote(Mix& mix, double start, double midi, double gain, double pan) {
    size_t s0 = synth::samplesFor(start), count = synth::samplesFor(1.3);
    double hz = midiToHz(midi);
    for (size_t k = 0; k < count; ++k) {
        double t = k / kRate;
        double index = 2.4 * std::exp(-t / 0.06) + 0.2;
        double mod = std::sin(kTwoPi * 2.0 * hz * t);
        double env = std::min(1.0, t / 0.003) * std::exp(-t / 0.26);
        double v = env * std::sin(kTwoPi * hz * t + index * mod);
        double fade = entryFade(start, start + t, mix.seconds);
        mix.add(s0 + k, gain * fade * v, pan, 0.3, 0.35);
    }
}

// Glass: a high, pure tone that swells and wavers slowly, above the pads.
void glassNote(Mix& mix, double start, double hold, double midi, double gain, double pan,
               double waver) {
    const double attack = 2.0, release = 2.5;
    size_t s0 = synth::samplesFor(start), count = synth::samplesFor(hold + release);
    double hz = midiToHz(midi);
    for (size_t k = 0; k < count; ++k) {
        double t = k / kRate;
        double env = t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1.0;
        if (t > hold) env *= std::max(0.0, 1.0 - (t - hold) / release);
        env *= 0.75 + 0.25 * std::sin(kTwoPi * waver * t);
        double v = std::sin(kTwoPi * hz * t) + 0.15 * std::sin(kTwoPi * 3.0 * hz * t);
        double fade = entryFade(start, start + t, mix.seconds);
        mix.add(s0 + k, gain * env * fade * v, pan, 0.6, 0.0);
    }
}

// Bell: FM with an inharmonic modulator ratio, for a metallic, slightly
// foreign ring.
void bellNote(Mix& mix, double start, double midi, double gain, double pan) {
    size_t s0 = synth::samplesFor(start), count = synth::samplesFor(6.5);
    double hz = midiToHz(midi);
    for (size_t k = 0; k < count; ++k) {
        double t = k / kRate;
        double index = 2.2 * std::exp(-t / 0.5) + 0.3;
        double mod = std::sin(kTwoPi * 1.41 * hz * t);
        double env = std::min(1.0, t / 0.004) * std::exp(-t / 1.6);
        double v = env * std::sin(kTwoPi * hz * t + index * mod);
        double fade = entryFade(start, start + t, mix.seconds);
        mix.add(s0 + k, gain * fade * v, pan, 0.75, 0.15);
    }
}

// Heartbeat: one low, falling thump.
void thump(Mix& mix, double start, double gain) {
    size_t s0 = synth::samplesFor(start), count = synth::samplesFor(0.7);
    double phase = 0;
    for (size_t k = 0; k < count; ++k) {
        double t = k / kRate;
        phase += kTwoPi * (44.0 + 26.0 * std::exp(-t / 0.05)) / kRate;
        double env = std::min(1.0, t / 0.006) * std::exp(-t / 0.15);
        double v = env * (std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.12 * std::sin(3.0 * phase));
        double fade = entryFade(start, start + t, mix.seconds);
        mix.add(s0 + k, gain * fade * v, 0.0, 0.12, 0.0);
    }
}

// A far-off call: a sine that slides down an uneasy interval, with a slow
// vibrato, almost all of it sent into the reverb.
void call(Mix& mix, double start, double length, double fromMidi, double toMidi, double gain,
          double pan) {
    size_t s0 = synth::samplesFor(start), count = synth::samplesFor(length);
    double phase = 0;
    for (size_t k = 0; k < count; ++k) {
        double t = k / kRate, x = t / length;
        double glide = x * x * (3.0 - 2.0 * x);
        double midi = fromMidi + (toMidi - fromMidi) * glide + 0.18 * std::sin(kTwoPi * 4.1 * t) * x;
        phase += kTwoPi * midiToHz(midi) / kRate;
        double env = std::pow(std::sin(kPi * x), 2.0);
        double v = env * (std::sin(phase) + 0.2 * std::sin(2.0 * phase));
        double fade = entryFade(start, start + t, mix.seconds);
        mix.add(s0 + k, gain * fade * v, pan, 0.9, 0.1);
    }
}

// Lead: one continuous gliding voice per phrase. Notes are (beat offset,
// beats, midi); the pitch slides from each note into the next.
struct LeadNote {
    double beat, beats, midi;
};

void leadPhrase(Mix& mix, double start, const std::vector<LeadNote>& notes, double gain) {
    double end = notes.back().beat + notes.back().beats;
    double length = end * kBeat + 1.5;
    size_t s0 = synth::samplesFor(start), count = synth::samplesFor(length);
    double phase = 0, pitch = notes.front().midi;
    size_t current = 0;
    Biquad lp = Biquad::lowpass(2400, 0.7);
    for (size_t k = 0; k < count; ++k) {
        double t = k / kRate, beat = t / kBeat;
        while (current + 1 < notes.size() && beat >= notes[current + 1].beat) ++current;
        const LeadNote& n = notes[current];
        pitch += (n.midi - pitch) * (1.0 - std::exp(-1.0 / (0.09 * kRate)));
        double sinceNote = (beat - n.beat) * kBeat;
        double vib = 0.22 * std::min(1.0, std::max(0.0, sinceNote - 0.35) / 0.8) *
                     std::sin(kTwoPi * 5.1 * t);
        phase += kTwoPi * midiToHz(pitch + vib) / kRate;
        if (phase > kTwoPi) phase -= kTwoPi;
        double v = std::sin(phase) + 0.22 * std::sin(2.0 * phase) + 0.1 * std::sin(3.0 * phase);
        // Phrase envelope, with a soft lift at each new note.
        double env = std::min(1.0, t / 0.9);
        double tail = t - end * kBeat;
        if (tail > 0) env *= std::exp(-tail / 0.35);
        env *= 0.82 + 0.18 * std::exp(-sinceNote / 0.25);
        double fade = entryFade(start, start + t, mix.seconds);
        mix.add(s0 + k, gain * env * fade * lp.process(v), -0.1, 0.5, 0.22);
    }
}

// --- Score --------------------------------------------------------------

using Chord = std::vector<int>;

// Two cycles of four chords over the D pedal, two bars each. The first
// drifts between D minor, B-flat lydian, G minor and a dark E-flat; the
// second darkens through a minor-major seventh, a half-diminished chord,
// B-flat minor against the D and a suspended A that leans back home.
const Chord kCycleA[4] = {{50, 57, 64, 65, 69}, {53, 58, 62, 64}, {55, 58, 62, 69}, {51, 55, 58, 62}};
const Chord kCycleB[4] = {{50, 53, 57, 61}, {50, 53, 56, 60}, {53, 58, 61, 65}, {52, 57, 58, 62}};

struct Section {
    const Chord* cycle;
    double padGain;
    const int* pulseMask;  // eight steps per bar, or null for none
    int bellsPerChord;
    bool heartbeat;
    bool glass;
};

const int kPulseSparse[8] = {1, 0, 0, 1, 0, 0, 1, 0};
const int kPulseMid[8] = {1, 0, 1, 1, 0, 1, 1, 0};
const int kPulseFull[8] = {1, 1, 1, 1, 1, 1, 1, 1};

// Six sections of eight bars; the flight enters at section 4.
const Section kSections[6] = {
    {kCycleA, 0.042, nullptr, 2, false, false},      // bars 0-7: opening, after a pick-up
    {kCycleA, 0.048, kPulseSparse, 1, false, true},  // bars 8-15
    {kCycleB, 0.054, kPulseMid, 1, true, false},     // bars 16-23
    {kCycleB, 0.06, kPulseFull, 1, true, false},     // bars 24-31: the darkest stretch
    {kCycleA, 0.04, nullptr, 2, false, true},        // bars 32-39: the flight begins here
    {kCycleA, 0.05, kPulseMid, 1, true, true},       // bars 40-47
};

void compose(Mix& mix) {
    tools::Rng rng(0x0D0A1E);

    for (int sec = 0; sec < 6; ++sec) {
        const Section& s = kSections[sec];
        double secStart = sec * 8 * kBar;
        for (int c = 0; c < 4; ++c) {
            const Chord& chord = s.cycle[c];
            double chordStart = secStart + c * 2 * kBar;

            for (size_t v = 0; v < chord.size(); ++v) {
                double pan = -0.6 + 1.2 * v / (chord.size() - 1);
                padNote(mix, chordStart, 2 * kBar, chord[v], s.padGain, pan);
            }

            // The pulse walks the chord an octave up in a five-note turn that
            // does not line up with the eight-step bar, so the pattern keeps
            // shifting against the beat.
            if (s.pulseMask) {
                static const int turn[5] = {0, 2, 1, 3, 2};
                for (int step = 0; step < 16; ++step) {
                    if (!s.pulseMask[step % 8]) continue;
                    // The section's last bar stays empty: room for the breath.
                    if (c == 3 && step >= 8) continue;
                    int index = turn[(c * 16 + step) % 5] % static_cast<int>(chord.size());
                    double accent = (step % 8 == 0) ? 1.0 : (step % 2 == 0 ? 0.75 : 0.55);
                    double pan = (step % 2 == 0) ? -0.35 : 0.35;
                    pluckNote(mix, chordStart + step * kBeat / 2.0, chord[index] + 12,
                              0.18 * accent, pan);
                }
            }

            if (s.glass) {
                glassNote(mix, chordStart + 0.5 * kBeat, 2 * kBar, chord.back() + 24, 0.012, -0.7,
                          0.23);
                glassNote(mix, chordStart + 1.5 * kBeat, 2 * kBar - kBeat, chord[1] + 24, 0.01, 0.7,
                          0.31);
            }

            for (int b = 0; b < s.bellsPerChord; ++b) {
                int step = static_cast<int>(rng.uniform() * 12);
                int note = chord[rng.next() % chord.size()] + 24;
                while (note > 91) note -= 12;
                bellNote(mix, chordStart + step * kBeat / 2.0, note, 0.07 * rng.range(0.7, 1.0),
                         rng.range(-0.7, 0.7));
            }

            if (s.heartbeat) {
                for (int bar = 0; bar < 2; ++bar) {
                    if (c == 3 && bar == 1) continue;
                    double at = chordStart + bar * kBar;
                    thump(mix, at, 0.2);
                    thump(mix, at + 0.3, 0.12);
                }
            }
        }
    }

    // Far calls in the dark sections.
    call(mix, 18 * kBar + kBeat, 3.4, 81, 75, 0.035, -0.5);
    call(mix, 22 * kBar + 2 * kBeat, 3.8, 80, 73, 0.03, 0.55);
    call(mix, 44 * kBar + kBeat, 3.6, 84, 78, 0.028, 0.3);

    // Lead over the darker cycle (bars 24-31) and over the returning light
    // one (bars 40-47).
    leadPhrase(mix, 24 * kBar,
               {{0, 4, 69}, {4, 2, 73}, {6, 2, 76}, {8, 3, 77}, {11, 3, 68}, {14, 2, 72},
                {16, 4, 73}, {20, 2, 77}, {22, 2, 75}, {24, 3, 74}, {27, 2, 70}, {29, 1.5, 69}},
               0.06);
    leadPhrase(mix, 40 * kBar + 2 * kBeat,
               {{0, 2, 76}, {2, 2, 77}, {4, 2, 81}, {6, 4, 76}, {10, 4, 74}, {14, 2, 76},
                {16, 2, 74}, {18, 2, 70}, {20, 4, 69}, {24, 4, 67}, {28, 1.5, 62}},
               0.055);
}

// Pedal and air: continuous layers at frequencies with a whole number of
// cycles per loop, so they join at the seam. They dip around the two entry
// points instead of stopping.
void addBed(Mix& mix) {
    auto loopHz = [&](double hz) { return std::round(hz * mix.seconds) / mix.seconds; };
    double droneL = loopHz(midiToHz(38)), droneR = loopHz(midiToHz(38) + 0.13);
    double fifth = loopHz(midiToHz(45));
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
            breath -= 0.9 * std::exp(-d * d);
        }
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

// Runs the sends through the ping-pong delay and the reverb, each twice
// round the loop so that the tails wrap into the beginning.
void addEffects(Mix& mix) {
    // Delay: a dotted eighth, alternating sides, darkening with each repeat.
    size_t d = synth::samplesFor(0.75 * kBeat);
    std::vector<double> bufL(d, 0.0), bufR(d, 0.0);
    synth::OnePoleLowpass toneL(2600), toneR(2600);
    size_t pos = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < mix.n; ++i) {
            double outL = bufL[pos], outR = bufR[pos];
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

// Takes off inaudible rumble on the circle, then scales to a peak that
// leaves room for the encoder's overshoot.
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
    double g = synth::dbToGain(-3.0) / peak;
    for (size_t i = 0; i < mix.n; ++i) {
        mix.l[i] *= g;
        mix.r[i] *= g;
    }
}

bool writeOgg(const std::string& path, const Mix& mix) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    double quality = 0.35;
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    // Handed over in blocks: libsndfile passes a write to the Vorbis
    // analysis buffer in one piece, and the encoder fails on very large ones.
    const size_t block = 4096;
    std::vector<float> frames(block * 2);
    bool ok = true;
    for (size_t at = 0; at < mix.n && ok; at += block) {
        size_t count = std::min(block, mix.n - at);
        for (size_t i = 0; i < count; ++i) {
            frames[2 * i] = static_cast<float>(mix.l[at + i]);
            frames[2 * i + 1] = static_cast<float>(mix.r[at + i]);
        }
        ok = sf_writef_float(f, frames.data(), static_cast<sf_count_t>(count)) ==
             static_cast<sf_count_t>(count);
    }
    sf_close(f);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Mix mix(synth::samplesFor(kBars * kBar));
    compose(mix);
    addBed(mix);
    addEffects(mix);
    master(mix);
    return writeOgg(tools::joinPath(tools::outputDir(argc, argv), "Vorlane.ogg"), mix) ? 0 : 1;
}
