// BundleWalk: rays from one origin walked through the tree together, one per
// lane of a lane kind V (BundleLanes.h). Internal to the world floor:
// RayBundle.cpp instantiates it for SSE2, RayBundleAvx2.cpp for AVX2;
// everything here has internal linkage, so the two never share a compiled
// copy.
//
// The rays of one walk have the same mirror mask, and a ray visits the
// octants of a node in increasing (mirrored) octant number, so the rays can
// share one pass over a node's octants in that order: each lane takes part
// in the octants of its own walk and in nothing else, and stops at its first
// record. Each lane computes with its own slabs exactly what the one-ray
// walk computes, so it meets the same record. A node's work is a chain of
// dependent steps (midpoints, compares, a table, the octants), so its cost
// hardly grows with the lanes that share it: the wider the lanes, the fewer
// node visits a frame takes.
#pragma once

#include <cstdint>

#include "world/BundleSteps.h"
#include "world/Octree.h"
#include "world/Vec3.h"
#include "world/WalkTables.h"

namespace {

inline bool solid(const VoxelColor& c) { return c.flag != flagEmpty; }

// One walk: the tree, where each lane's record goes, the lanes still open
// and the mirror mask they share.
struct BundleWalk {
    const uint32_t* nodes;
    const VoxelColor* colours;
    const VoxelColor** hits;
    LaneSet open;            // lanes without a record yet
    int mirror;              // the lanes' mirror mask
    const uint8_t* present;  // child masks in the mirrored frame, by stored mask

    void settle(LaneSet lanes, const VoxelColor& c) {
        if (!solid(c)) return;
        for (LaneSet s = lanes; s != 0; s &= s - 1) hits[__builtin_ctz(s)] = &c;
        open &= ~lanes;
    }
    uint32_t childSlotOf(uint32_t word, int cur) const {
        return firstChild(word) + childRanks.rank[childMask(word)][cur ^ mirror];
    }
    // The child at octant `cur` of a node at `depth` with children: its
    // record when it has no children of its own (a voxel, or a node grown
    // without children), else null with its word in `child`.
    const VoxelColor* childRecord(uint32_t word, int cur, int depth, uint32_t& child) const {
        const uint32_t slot = childSlotOf(word, cur);
        if (depth + 1 == voxelDepth) return &colours[slot];
        child = nodes[slot];
        return childMask(child) == 0 ? &colours[firstChild(child)] : nullptr;
    }
};

// The lanes whose midpoints put the origin in octant `cur` (from the lane
// sets of midpoints below 0 per axis).
inline LaneSet holding(int cur, LaneSet bx, LaneSet by, LaneSet bz) {
    return ((cur & 4) ? bx : ~bx) & ((cur & 2) ? by : ~by) & ((cur & 1) ? bz : ~bz);
}

// The lanes with their midpoints below 0, per axis, and those with a NaN.
struct Signs {
    LaneSet x = 0, y = 0, z = 0, nan = 0;
};

template <typename V>
inline Signs signsOf(const Axes<V>& m) {
    const typename V::F zero = V::zero();
    return {V::lanes(V::lt(m.x, zero)), V::lanes(V::lt(m.y, zero)), V::lanes(V::lt(m.z, zero)),
            V::lanes(V::maskOr(V::maskOr(V::isNan(m.x), V::isNan(m.y)), V::isNan(m.z)))};
}

template <typename V>
void visitNode(BundleWalk& walk, const Slabs<V>& t, uint32_t word, LaneSet lanes, LaneSet inside, int depth);

// A node shared by few of a wide kind's lanes, walked on the narrower kind
// N: deep in the tree few lanes still share a node, and a narrower kind's
// visit is the shorter chain. The lanes are packed in order, and their
// records and the lanes still open are handed back.
template <typename V, typename N>
void visitNarrow(BundleWalk& walk, const Slabs<V>& t, uint32_t word, LaneSet lanes, LaneSet inside, int depth) {
    int lane[N::width];
    int count = 0;
    LaneSet packedInside = 0;
    for (LaneSet s = lanes; s != 0; s &= s - 1) {
        lane[count] = __builtin_ctz(s);
        packedInside |= (inside >> lane[count] & 1u) << count;
        ++count;
    }
    const Slabs<N> packed = {{V::pack(t.lo.x, lanes, N{}), V::pack(t.lo.y, lanes, N{}), V::pack(t.lo.z, lanes, N{})},
                             {V::pack(t.hi.x, lanes, N{}), V::pack(t.hi.y, lanes, N{}), V::pack(t.hi.z, lanes, N{})}};
    const VoxelColor* hits[N::width] = {};
    BundleWalk narrow{walk.nodes, walk.colours, hits, (1u << count) - 1u, walk.mirror, walk.present};
    visitNode<N>(narrow, packed, word, narrow.open, packedInside, depth);
    for (int i = 0; i < count; ++i) {
        if (narrow.open >> i & 1u) continue;
        walk.hits[lane[i]] = hits[i];
        walk.open &= ~(LaneSet{1} << lane[i]);
    }
}

// Enters the child at octant `cur` (slabs c) for the lanes `here`, of which
// `holds` hold the origin in it.
template <typename V>
inline void enterChild(BundleWalk& walk, const Slabs<V>& c, uint32_t word, int cur, LaneSet here,
                       LaneSet holds, int depth) {
    uint32_t child = 0;
    if (const VoxelColor* record = walk.childRecord(word, cur, depth, child)) {
        walk.settle(here, *record);
        return;
    }
    if constexpr (V::narrows) {
        const int sharing = __builtin_popcount(here);
        if (sharing <= 4) {
            visitNarrow<V, typename V::Quarter>(walk, c, child, here, holds, depth + 1);
            return;
        }
        if (sharing <= 8) {
            visitNarrow<V, typename V::Half>(walk, c, child, here, holds, depth + 1);
            return;
        }
    }
    visitNode<V>(walk, c, child, here, holds, depth + 1);
}

// What a node's walk needs once its octant sets are known.
template <typename V>
struct NodeWork {
    const Slabs<V>& t;
    const Axes<V>& m;
    uint32_t word;
    typename V::I visit;  // per lane, the octants to visit
    Signs signs;          // filled where `inside` lanes or voxel children need them
    int depth;
};

// The octants of a node in increasing order, each entered by the lanes
// whose walk holds it and which are not wholly behind the origin there.
// `inside` lanes hold the origin in the octant their signs give.
template <typename V>
void walkOctants(BundleWalk& walk, const NodeWork<V>& n, LaneSet lanes, LaneSet inside) {
    for (uint32_t all = V::anyOctant(n.visit); all != 0; all &= all - 1) {
        const int cur = __builtin_ctz(all);
        LaneSet here = V::lanesWith(n.visit, cur) & walk.open;
        if (here == 0) continue;
        const Slabs<V> c = octantSlabs(n.t, n.m, cur);
        here &= ~behindOrigin(c.hi);
        if (here == 0) continue;
        const LaneSet holds = inside != 0 ? here & inside & holding(cur, n.signs.x, n.signs.y, n.signs.z) : 0;
        enterChild<V>(walk, c, n.word, cur, here, holds, n.depth);
        if ((lanes & walk.open) == 0) return;
    }
}

// prunedOctants[six bits]: the octants wholly behind the origin, from which
// of a node's midpoints (bits 0-2: x, y, z below 0) and upper parameters
// (bits 3-5) are below 0: an octant's upper parameter on an axis is the
// upper one where its bit is set, the midpoint where not.
struct PrunedOctants {
    uint8_t octants[64];
    constexpr PrunedOctants() : octants{} {
        for (int bits = 0; bits < 64; ++bits) {
            int set = 0;
            for (int cur = 0; cur < 8; ++cur) {
                const bool x = (cur & 4) ? bits >> 3 & 1 : bits & 1;
                const bool y = (cur & 2) ? bits >> 4 & 1 : bits >> 1 & 1;
                const bool z = (cur & 1) ? bits >> 5 & 1 : bits >> 2 & 1;
                if (x || y || z) set |= 1 << cur;
            }
            octants[bits] = static_cast<uint8_t>(set);
        }
    }
};
constexpr PrunedOctants prunedOctants{};

// The voxel children of a node just above the voxel depth: each lane takes
// the first octant of its walk that is not behind the origin and holds a
// solid voxel, the one-ray walk's answer, worked out lane by lane.
template <typename V>
void settleVoxels(BundleWalk& walk, const NodeWork<V>& n, LaneSet lanes) {
    const typename V::F zero = V::zero();
    const LaneSet hx = V::lanes(V::lt(n.t.hi.x, zero)), hy = V::lanes(V::lt(n.t.hi.y, zero)),
                  hz = V::lanes(V::lt(n.t.hi.z, zero));
    uint32_t visit[V::width];
    V::store(visit, n.visit);
    const uint32_t mask = childMask(n.word), first = firstChild(n.word);
    for (lanes &= walk.open; lanes != 0; lanes &= lanes - 1) {
        const int l = __builtin_ctz(lanes);
        const int bits = (n.signs.x >> l & 1) | (n.signs.y >> l & 1) << 1 | (n.signs.z >> l & 1) << 2 |
                         (hx >> l & 1) << 3 | (hy >> l & 1) << 4 | (hz >> l & 1) << 5;
        for (uint32_t set = visit[l] & ~prunedOctants.octants[bits]; set != 0; set &= set - 1) {
            const VoxelColor& c = walk.colours[first + childRanks.rank[mask][__builtin_ctz(set) ^ walk.mirror]];
            if (solid(c)) {
                walk.hits[l] = &c;
                walk.open &= ~(LaneSet{1} << l);
                break;
            }
        }
    }
}

template <typename V>
void finishNode(BundleWalk& walk, const NodeWork<V>& n, LaneSet lanes, LaneSet inside) {
    if (n.depth + 1 == voxelDepth) {
        settleVoxels<V>(walk, n, lanes);
    } else {
        walkOctants<V>(walk, n, lanes, inside);
    }
}

// The octants of a node (with children, not behind the origin of any lane
// in `lanes`) for the lanes in `lanes`. `inside`: the lanes for which the
// node holds the origin (every lower parameter <= 0, every upper one >= 0);
// such a lane whose midpoints are not NaN starts at the octant e holding
// the origin, e's bits being the axes whose midpoint is below 0 (see the
// one-ray walk: the octants before e are all behind the origin), and holds
// the origin in e in turn.
template <typename V>
void visitNode(BundleWalk& walk, const Slabs<V>& t, uint32_t word, LaneSet lanes, LaneSet inside, int depth) {
    // The children lie side by side: fetch them while the walk is worked out.
    if (depth + 1 == voxelDepth) {
        __builtin_prefetch(&walk.colours[firstChild(word)]);
    } else {
        __builtin_prefetch(&walk.nodes[firstChild(word)]);
    }
    const Axes<V> m = midpoints(t);
    Signs signs;
    if (inside != 0 || depth + 1 == voxelDepth) {
        signs = signsOf(m);
        inside &= ~signs.nan;
    }
    typename V::I start;
    if (inside == 0) {
        start = entryOctants(t.lo, m);
    } else {
        const typename V::F zero = V::zero();
        const typename V::I e =
            V::bitOr(V::bitOr(V::bitIf(V::lt(m.x, zero), 2), V::bitIf(V::lt(m.y, zero), 1)), V::bitIf(V::lt(m.z, zero), 0));
        start = inside == V::all ? e : V::pickI(entryOctants(t.lo, m), e, V::laneMask(inside));
    }
    const NodeWork<V> n{t, m, word, octantSets(t, m, start, lanes, walk.present[childMask(word)]), signs, depth};
    finishNode<V>(walk, n, lanes, inside);
}

// One level of the descent shared by all lanes: a node holding every lane's
// origin, its slabs, midpoints, word and the octant e holding the origin
// (the same for every lane).
template <typename V>
struct DescentLevel {
    Slabs<V> t;
    Axes<V> m;
    uint32_t word;
    int e;
};

// The octants after e of a level of the descent, for the lanes that came
// back from e without a record.
template <typename V>
void continueAfter(BundleWalk& walk, const DescentLevel<V>& level, LaneSet lanes, int depth) {
    const uint32_t keep = walk.present[childMask(level.word)] & ~((2u << level.e) - 1u);
    const NodeWork<V> n{level.t, level.m, level.word, octantSets(level.t, level.m, V::set1i(level.e), lanes, keep),
                        signsOf(level.m), depth};
    finishNode<V>(walk, n, lanes, 0);
}

// From the root, for lanes whose origins it holds: down the nodes holding
// the origin while the lanes agree on its octant, a level at a time in a
// loop (nothing worked out but the slabs); then the rest of each level's
// walk, from the bottom up, for the lanes still without a record.
template <typename V>
void descend(BundleWalk& walk, Slabs<V> t, uint32_t word, LaneSet lanes) {
    DescentLevel<V> levels[voxelDepth];
    int stored = 0;
    for (int depth = 0;; ++depth) {
        if (depth + 1 < voxelDepth) __builtin_prefetch(&walk.nodes[firstChild(word)]);
        const Axes<V> m = midpoints(t);
        const Signs signs = signsOf(m);
        const LaneSet bx = signs.x & lanes, by = signs.y & lanes, bz = signs.z & lanes;
        const bool together = (bx == 0 || bx == lanes) && (by == 0 || by == lanes) && (bz == 0 || bz == lanes);
        if ((signs.nan & lanes) != 0 || !together) {
            visitNode<V>(walk, t, word, lanes, lanes & ~signs.nan, depth);
            break;
        }
        const int e = 4 * (bx != 0) + 2 * (by != 0) + (bz != 0);
        levels[stored++] = DescentLevel<V>{t, m, word, e};
        if ((walk.present[childMask(word)] >> e & 1u) == 0) break;
        uint32_t child = 0;
        if (const VoxelColor* record = walk.childRecord(word, e, depth, child)) {
            walk.settle(lanes, *record);
            break;
        }
        t = octantSlabs(t, m, e);
        word = child;
    }
    for (int depth = stored - 1; depth >= 0; --depth) {
        lanes &= walk.open;
        if (lanes == 0) return;
        continueAfter<V>(walk, levels[depth], lanes, depth);
    }
}

template <typename V>
void walkFromRoot(BundleWalk& walk, const Slabs<V>& t, uint32_t root, LaneSet lanes) {
    lanes &= ~behindOrigin(t.hi);
    if (lanes == 0) return;
    const uint32_t word = walk.nodes[root];
    if (childMask(word) == 0) {
        walk.settle(lanes, walk.colours[firstChild(word)]);
        return;
    }
    const typename V::F zero = V::zero();
    const typename V::M below = V::maskAnd(V::maskAnd(V::le(t.lo.x, zero), V::le(t.lo.y, zero)), V::le(t.lo.z, zero));
    const typename V::M above = V::maskAnd(V::maskAnd(V::ge(t.hi.x, zero), V::ge(t.hi.y, zero)), V::ge(t.hi.z, zero));
    const LaneSet inside = lanes & V::lanes(V::maskAnd(below, above));
    if (inside == lanes) {
        descend<V>(walk, t, word, lanes);
    } else {
        visitNode<V>(walk, t, word, lanes, inside, 0);
    }
}

// The lanes `lanes`, all mirrored by `mirror`, walked together.
template <typename V>
void castMirrored(const Octree& tree, Vec3 origin, const float* dx, const float* dy, const float* dz, int mirror,
                  LaneSet lanes, const VoxelColor** hits) {
    // Mirrored as castRay mirrors each ray: the same float operations.
    float ox = origin.x, oy = origin.y, oz = origin.z;
    const typename V::F zero = V::zero(), sign = V::set1(-0.0f);
    const typename V::F fx = V::pick(zero, sign, V::uniform(mirror & 4)), fy = V::pick(zero, sign, V::uniform(mirror & 2)),
                        fz = V::pick(zero, sign, V::uniform(mirror & 1));
    if (mirror & 4) ox = 1.0f - ox;
    if (mirror & 2) oy = 1.0f - oy;
    if (mirror & 1) oz = 1.0f - oz;
    const typename V::F x = V::bitXor(V::load(dx), fx), y = V::bitXor(V::load(dy), fy), z = V::bitXor(V::load(dz), fz);
    const Slabs<V> t = {{V::div(V::set1(0.0f - ox), x), V::div(V::set1(0.0f - oy), y), V::div(V::set1(0.0f - oz), z)},
                        {V::div(V::set1(1.0f - ox), x), V::div(V::set1(1.0f - oy), y), V::div(V::set1(1.0f - oz), z)}};
    // Entry and exit of the root, in castRay's forms that fail on NaN.
    const typename V::F m0 = V::pick(t.lo.y, t.lo.z, V::gt(t.lo.z, t.lo.y));
    const typename V::F tmin = V::pick(t.lo.x, m0, V::gt(m0, t.lo.x));
    const typename V::F m1 = V::pick(t.hi.y, t.hi.z, V::gt(t.hi.y, t.hi.z));
    const typename V::F tmax = V::pick(t.hi.x, m1, V::gt(t.hi.x, m1));
    lanes &= V::lanes(V::gt(tmax, tmin));
    if (lanes == 0) return;
    BundleWalk walk{tree.nodes.data(), tree.colours.data(), hits, lanes, mirror, walk::mirroredMasks.mask[mirror]};
    walkFromRoot<V>(walk, t, tree.root, lanes);
}

// Casts the lanes `lanes` of the V::width rays whose directions are at dx,
// dy and dz: hits[lane] becomes the ray's record or null. Lanes are grouped
// by mirror mask, a walk for each mask that comes up.
template <typename V>
void castLanes(const Octree& tree, Vec3 origin, const float* dx, const float* dy, const float* dz, LaneSet lanes,
               const VoxelColor** hits) {
    const typename V::F zero = V::zero();
    const LaneSet nx = V::lanes(V::lt(V::load(dx), zero)), ny = V::lanes(V::lt(V::load(dy), zero)),
                  nz = V::lanes(V::lt(V::load(dz), zero));
    for (LaneSet s = lanes; s != 0; s &= s - 1) hits[__builtin_ctz(s)] = nullptr;
    while (lanes != 0) {
        const int l = __builtin_ctz(lanes);
        const int mirror = 4 * (nx >> l & 1) + 2 * (ny >> l & 1) + (nz >> l & 1);
        const LaneSet same = lanes & ((mirror & 4) ? nx : ~nx) & ((mirror & 2) ? ny : ~ny) & ((mirror & 1) ? nz : ~nz);
        castMirrored<V>(tree, origin, dx, dy, dz, mirror, same, hits);
        lanes &= ~same;
    }
}

}  // namespace
