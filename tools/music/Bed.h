// The music's continuous layers and its effects, all on the circle of the
// loop so that it joins without a seam.
#pragma once

#include "music/MusicMix.h"

namespace music {

// Pedal and air: continuous layers at frequencies with a whole number of
// cycles per loop, so they join at the seam. They dip around the two entry
// points instead of stopping.
void addBed(Mix& mix);

// Runs the sends through the ping-pong delay and the reverb, each twice
// round the loop so that the tails wrap into the beginning.
void addEffects(Mix& mix);

// Takes off inaudible rumble on the circle, then scales to a peak that
// leaves room for the encoder's overshoot.
void master(Mix& mix);

}  // namespace music
