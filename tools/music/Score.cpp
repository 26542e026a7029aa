#include "music/Score.h"

#include "common/ToolCommon.h"
#include "music/Voices.h"

#include <vector>

namespace music {

namespace {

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

}  // namespace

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
                    fmNote(mix, kPluck, chordStart + step * kBeat / 2.0, chord[index] + 12,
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
                fmNote(mix, kBell, chordStart + step * kBeat / 2.0, note, 0.07 * rng.range(0.7, 1.0),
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

}  // namespace music
