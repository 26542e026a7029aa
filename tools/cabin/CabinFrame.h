// The cabin frame (data/FR): a height field in window pixels (panels,
// beads, rivets, grooves, conduits, a dashboard with vents, hazard stripes
// and switches) round an oval opening that follows the flight view's round
// window and hides its ragged rim, lit from the view and by a dim cabin
// light.
#pragma once

#include "cabin/CabinLayer.h"

namespace cabin {

// The frame's colour at window position (x, y); not covered inside the
// opening above the dashboard.
Sample shadeFrame(double x, double y);

}  // namespace cabin
