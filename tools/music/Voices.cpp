/*
 * Renders each voice sample by sample into the mix through Mix::add, which takes indices round the
 * circle, and scales every sample by entryFade. Fixed-pitch voices take their sine straight from
 * t; thump, call and the lead, whose pitch moves, accumulate phase so frequency changes never
 * jump.
 */
#include "music/Voices.h"

#include <algorithm>
#include <cmath>

namespace music {

void padNote(Mix& mix, double start, double hold, double midi, double gain, double pan) {
    // Long attack and release, so one chord swells out of the last.
    const double attack = 1.5, release = 4.5;
    // The release decays with time constant release/4, so rendering stops at e^-4, about 0.018 of
    // full level.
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
        // Coefficients are recomputed every 32 samples; the cutoff follows the envelope from 420
        // Hz up to 2320 Hz.
        if (k % 32 == 0) {
            double cutoff = 420.0 + 1900.0 * env;
            lp1.setLowpass(cutoff, 0.6);
            lp2.setLowpass(cutoff, 0.6);
        }
        double v = 0;
        for (int s = 0; s < 3; ++s) v += saws[s].next(hz * (1.0 + detune[s]));
        v = lp2.process(lp1.process(v));
        // Keyed to the note's start, so a note's fade target never changes mid-note.
        double fade = entryFade(start, start + t, mix.seconds);
        mix.add(s0 + k, gain * env * fade * v, pan, 0.45, 0.0);
    }
}

void fmNote(Mix& mix, const FmVoice& voice, double start, double midi, double gain, double pan) {
    size_t s0 = synth::samplesFor(start), count = synth::samplesFor(voice.seconds);
    double hz = midiToHz(midi);
    for (size_t k = 0; k < count; ++k) {
        double t = k / kRate;
        // For kBell the index starts at 2.5 and settles to 0.3 with a 0.5 s time constant.
        double index = voice.index * std::exp(-t / voice.indexTau) + voice.indexFloor;
        double mod = std::sin(kTwoPi * voice.ratio * hz * t);
        // For kPluck the 1.3 s render ends at exp(-5), about 0.007 of the peak.
        double env = std::min(1.0, t / voice.attack) * std::exp(-t / voice.decay);
        double v = env * std::sin(kTwoPi * hz * t + index * mod);
        double fade = entryFade(start, start + t, mix.seconds);
        mix.add(s0 + k, gain * fade * v, pan, voice.verbSend, voice.delaySend);
    }
}

void glassNote(Mix& mix, double start, double hold, double midi, double gain, double pan,
               double waver) {
    const double attack = 2.0, release = 2.5;
    size_t s0 = synth::samplesFor(start), count = synth::samplesFor(hold + release);
    double hz = midiToHz(midi);
    for (size_t k = 0; k < count; ++k) {
        double t = k / kRate;
        double env = t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1.0;
        // Linear release, clamped at zero.
        if (t > hold) env *= std::max(0.0, 1.0 - (t - hold) / release);
        env *= 0.75 + 0.25 * std::sin(kTwoPi * waver * t);
        double v = std::sin(kTwoPi * hz * t) + 0.15 * std::sin(kTwoPi * 3.0 * hz * t);
        double fade = entryFade(start, start + t, mix.seconds);
        mix.add(s0 + k, gain * env * fade * v, pan, 0.6, 0.0);
    }
}

void thump(Mix& mix, double start, double gain) {
    size_t s0 = synth::samplesFor(start), count = synth::samplesFor(0.7);
    double phase = 0;
    for (size_t k = 0; k < count; ++k) {
        double t = k / kRate;
        // Falls from 70 Hz toward 44 Hz with a 50 ms time constant.
        phase += kTwoPi * (44.0 + 26.0 * std::exp(-t / 0.05)) / kRate;
        double env = std::min(1.0, t / 0.006) * std::exp(-t / 0.15);
        double v = env * (std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.12 * std::sin(3.0 * phase));
        double fade = entryFade(start, start + t, mix.seconds);
        mix.add(s0 + k, gain * fade * v, 0.0, 0.12, 0.0);
    }
}

void call(Mix& mix, double start, double length, double fromMidi, double toMidi, double gain,
          double pan) {
    size_t s0 = synth::samplesFor(start), count = synth::samplesFor(length);
    double phase = 0;
    for (size_t k = 0; k < count; ++k) {
        double t = k / kRate, x = t / length;
        // Smoothstep: zero slope at both ends, halfway at x = 0.5.
        double glide = x * x * (3.0 - 2.0 * x);
        // Vibrato scaled by x, growing from none to 0.18 semitone by the end.
        double midi = fromMidi + (toMidi - fromMidi) * glide + 0.18 * std::sin(kTwoPi * 4.1 * t) * x;
        phase += kTwoPi * midiToHz(midi) / kRate;
        double env = std::pow(std::sin(kPi * x), 2.0);
        double v = env * (std::sin(phase) + 0.2 * std::sin(2.0 * phase));
        double fade = entryFade(start, start + t, mix.seconds);
        mix.add(s0 + k, gain * fade * v, pan, 0.9, 0.1);
    }
}

void leadPhrase(Mix& mix, double start, const std::vector<LeadNote>& notes, double gain) {
    // Expects a non-empty list sorted by beat, since the lookup below only moves forward; 1.5 s
    // past the end leaves room for the release tail.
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
        // One-pole glide: 0.09 s into a new note, about 63% of the interval is covered.
        pitch += (n.midi - pitch) * (1.0 - std::exp(-1.0 / (0.09 * kRate)));
        double sinceNote = (beat - n.beat) * kBeat;
        // Vibrato starts 0.35 s after each onset and reaches 0.22 semitone 0.8 s later; at
        // sinceNote = 0.75 s it is at half depth.
        double vib = 0.22 * std::min(1.0, std::max(0.0, sinceNote - 0.35) / 0.8) *
                     std::sin(kTwoPi * 5.1 * t);
        phase += kTwoPi * midiToHz(pitch + vib) / kRate;
        // Wrapping keeps phase small so sin stays precise.
        if (phase > kTwoPi) phase -= kTwoPi;
        double v = std::sin(phase) + 0.22 * std::sin(2.0 * phase) + 0.1 * std::sin(3.0 * phase);
        // Phrase envelope, with a soft lift at each new note.
        double env = std::min(1.0, t / 0.9);
        double tail = t - end * kBeat;
        if (tail > 0) env *= std::exp(-tail / 0.35);
        // The lift is 1.0 at each onset and settles to 0.82 with a 0.25 s time constant.
        env *= 0.82 + 0.18 * std::exp(-sinceNote / 0.25);
        double fade = entryFade(start, start + t, mix.seconds);
        mix.add(s0 + k, gain * env * fade * lp.process(v), -0.1, 0.5, 0.22);
    }
}

}  // namespace music
