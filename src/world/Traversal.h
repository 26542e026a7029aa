// Ray-octree traversal: the first solid cube a ray meets in a compact tree
// over the unit cube, found by the parametric top-down method.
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
// The walk makes the same decisions on the same floats as the recursion over
// every octant it describes, so it meets the same record; it only spares the
// work that cannot change the answer: a node's octants along the ray are
// looked up as one set (they come in increasing order) and only the present
// ones are entered, a voxel child is settled in its parent, the octants
// before the one holding the eye (all behind it) are never looked at, and
// the mirror mask is a compile-time constant of one of eight walks.
// Bundles of rays from one origin go through the nodes they share together,
// one ray per vector lane (BundleWalk.h), on the widest vectors the
// processor has; a node that only a few of the lanes share is walked on
// narrower ones.
//
// Re-entrant: the tree is only read, so rays may be cast from several
// threads at once.
#pragma once

#include "world/Octree.h"
#include "world/Vec3.h"

// Octant numbering in the mirrored frame is the stored child index XOR the
// mirror mask (bit 2 x, bit 1 y, bit 0 z; set where the ray was mirrored).

// The first solid record along origin + t * direction, t >= 0 (a solid cube
// that contains the origin is met at once), or null.
const VoxelColor* castRay(const Octree& tree, float ox, float oy, float oz, float dx, float dy,
                          float dz);

// Rays from one origin, their directions lane by lane: the rays of a block
// of 4 x 4 neighbouring pixels (lane = 4 * row + column), walked together.
constexpr int bundleRays = 16;
struct RayBundle {
    float dx[bundleRays], dy[bundleRays], dz[bundleRays];
};

// The widest lanes a bundle may be walked with: sixteen AVX-512F lanes, the
// block's two 4 x 2 halves on eight AVX2 lanes, or its four 2 x 2 quarters
// on four SSE2 lanes; the widest of these the processor has is taken. Each
// gives the same records.
enum class BundleWidth { widest, avx2, sse2 };

// Casts the rays of `rays` whose bit (1 << lane) is set in `lanes`: each
// hits[lane] becomes the record castRay gives that ray (null for none);
// other lanes are left alone. Rays whose direction components have the same
// signs are walked together through the nodes they share, so neighbouring
// pixels cost little more than one.
void castRayBundle(const Octree& tree, Vec3 origin, const RayBundle& rays, uint32_t lanes,
                   const VoxelColor* hits[bundleRays], BundleWidth width = BundleWidth::widest);

// A node's slab parameters on the three axes, lower and upper.
struct SlabParams {
    float tx0, ty0, tz0, tx1, ty1, tz1;
};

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
