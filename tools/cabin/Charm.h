// The top layer (data/ST): a small ivory die with dark pips hanging on a
// cord from above the window, modelled as a distance field; the game lets
// the layer drift along a figure-eight.
#pragma once

#include "cabin/RayMarch.h"

namespace cabin {

// The die alone.
Model charmModel();

// The die (from charmModel) with its cord and knot, at window position (x, y).
Sample shadeCharm(const Model& die, double x, double y);

}  // namespace cabin
