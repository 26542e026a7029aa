// The plain ray traversal over the pointer octree, as first written: the
// parametric top-down method, recursing into every octant the ray passes,
// present or not. The oracle of the game's traversal; never used by the game.
//
// Comparisons are written so that any comparison involving NaN is false; a
// ray whose direction holds NaN misses, and a ray that only grazes the root
// (tmax == tmin) misses.
#pragma once

#include "plain/PlainOctree.h"
#include "world/Traversal.h"

namespace plain {

// The first solid record along origin + t * direction, t >= 0 (a solid cube
// that contains the origin is met at once), or null.
const VoxelColor* castRay(const OctreeNode* root, float ox, float oy, float oz, float dx,
                          float dy, float dz);

// The recursive step: the first record met inside `node`, or null.
const VoxelColor* visitSubtree(const SlabParams& t, const OctreeNode* node, int mirrorMask);

}  // namespace plain
