// The score: six sections of eight bars over a D pedal, each a cycle of
// four two-bar chords with pads and, by section, the FM pulse, glass tones,
// bells and a heartbeat; far calls and two lead phrases on top. The flight
// enters at section 4 (bar 32); every section's last bar leaves room for a
// breath.
#pragma once

#include "music/MusicMix.h"

namespace music {

// Renders every note of the piece into the mix (its bells are placed by a
// seeded generator, so the same on every run).
void compose(Mix& mix);

}  // namespace music
