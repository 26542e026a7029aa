// The pilot's hands (data/LH, data/RH): gloved hands on the two control
// sticks in the lower corners, modelled as distance fields. The arms run
// out of the bottom of the picture, so a hand looks the same at each of the
// three heights the game slides it to.
#pragma once

#include "cabin/RayMarch.h"

namespace cabin {

struct HandPose {
    double thumbLift;  // how far the thumb tip rides up over the grip head, metres
    double curl;       // extra wrap of the fingers, radians
};

// The left hand on its stick, or (right) its mirror image on the right.
Model handModel(const HandPose& pose, bool right);

}  // namespace cabin
