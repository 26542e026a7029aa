// Ray-octree traversal: the first solid cube a ray meets in a tree over the
// unit cube, found by the parametric top-down method.
//
// The ray is mirrored so every direction component is non-negative; the
// parameters at which it crosses the root's slab planes are computed once and
// each node's children are visited front to back by halving them. No point
// on the ray is ever computed and nothing is allocated.
//
// Parameters are 32-bit floats in units of the (not necessarily unit)
// direction. Comparisons are written so that any comparison involving NaN is
// false; keep their exact forms: a ray whose direction holds NaN misses, and
// a ray that only grazes the root (tmax == tmin) misses.
//
// Re-entrant: the mirror mask belongs to one ray and is passed down, so rays
// may be cast from several threads at once (the tree is only read).
#pragma once

#include "world/Octree.h"

// Octant numbering in the mirrored frame is the stored child index XOR the
// mirror mask (bit 2 x, bit 1 y, bit 0 z; set where the ray was mirrored).

// The first solid record along origin + t * direction, t >= 0 (a solid cube
// that contains the origin is met at once), or null.
const VoxelColor* castRay(const OctreeNode* root, float ox, float oy, float oz, float dx,
                          float dy, float dz);

// A node's slab parameters on the three axes, lower and upper.
struct SlabParams {
    float tx0, ty0, tz0, tx1, ty1, tz1;
};

// The recursive step: the first record met inside `node`, or null.
const VoxelColor* visitSubtree(const SlabParams& t, const OctreeNode* node, int mirrorMask);

// The octant (mirrored frame) through which the ray enters a node: the entry
// plane is the one with the largest lower parameter, ties going to the later
// axis; a midpoint equal to the entry parameter leaves its bit clear.
inline int entryChild(float tx0, float ty0, float tz0, float txm, float tym, float tzm) {
    if (tx0 > tz0) {
        if (tx0 > ty0) return 2 * (tym < tx0) + (tzm < tx0);  // x plane
        return 4 * (txm < ty0) + (tzm < ty0);                  // y plane
    }
    if (ty0 > tz0) return 4 * (txm < ty0) + (tzm < ty0);  // y plane
    return 4 * (txm < tz0) + 2 * (tym < tz0);              // z plane
}

// The octant the ray passes into across the exit plane with the smallest exit
// parameter (ties to the later axis); 8 means it leaves the node.
inline int nextChild(float qx, int X, float qy, int Y, float qz, int Z) {
    if (qx < qz) return qx < qy ? X : Y;
    return qy < qz ? Y : Z;
}
