/*
 * Fades a note to silence over the 3.6 s before its next entry point, by a half-cosine, and holds
 * it silent after.
 */
#include "music/MusicMix.h"

namespace music {

double entryFade(double noteStart, double t, double loopSeconds) {
    const double fade = 3.6;
    double entry = noteStart < kFlightEntryBar * kBar ? kFlightEntryBar * kBar : loopSeconds;
    if (t >= entry) return 0.0;
    if (t <= entry - fade) return 1.0;
    double x = (entry - t) / fade;
    return 0.5 - 0.5 * std::cos(kPi * x);
}

}  // namespace music
