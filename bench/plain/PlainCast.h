// The plain flight cast, as first written: one thread, every pixel drawing
// its two jitter words in pixel order (column by column) just before its ray
// through the plain octree. The oracle of the game's flight cast and the
// benchmark's baseline; same words, same pixels.
#pragma once

#include "flight/Flight.h"
#include "plain/PlainOctree.h"
#include "render/FrameImage.h"

namespace plain {

void castFlightView(FrameImage& image, const OctreeNode* world, const CameraFrame& camera,
                    float pingGlow, double simulatedClock);

}  // namespace plain
