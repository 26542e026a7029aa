// The cabin overlay: four full-window layers drawn over the flight view with
// the alpha test on (texels with alpha 0.5 or less are see-through): the
// cabin frame, the left hand, the right hand and the drifting top layer.
// Where each lies and how it moves is render/CabinGeometry.h; this file only
// issues the GL calls.
#pragma once

#include <GL/gl.h>

#include <functional>

#include "render/CabinGeometry.h"

struct CabinLayers {
    GLuint frame = 0;      // data/FR, fixed
    GLuint leftHand = 0;   // data/LH, shifted by handOffset(leftHand)
    GLuint rightHand = 0;  // data/RH, shifted by handOffset(rightHand)
    GLuint top = 0;        // data/ST, drifting along a figure-eight
};

// Draws the four layers, skipping any whose texture is 0 (its file did not
// load); reads the library clock through `clock` for the top
// layer (charmDriftY, then charmDriftX, per vertex). Leaves the alpha test
// on.
void drawOverlay(const CabinLayers& layers, int leftHand, int rightHand,
                 const std::function<double()>& clock);
