// BundleSteps: the arithmetic of one node for a bundle of rays, lane by lane,
// on a lane kind V (BundleLanes.h): slabs, midpoints, the octant slabs, the
// comparisons that fix a lane's octants and its entry octant. Internal to
// the world floor; used by BundleWalk.h. Everything here has internal
// linkage, so the SSE2 and AVX2 instantiations never share a compiled copy.
//
// Slab parameters are 32-bit floats in units of the ray's direction, lower
// (lo) and upper (hi) per axis, in the ray's mirrored frame.
#pragma once

#include <cstdint>

#include "world/BundleLanes.h"
#include "world/Octree.h"
#include "world/Vec3.h"
#include "world/WalkTables.h"

namespace {

using bundle::LaneSet;

template <typename V>
struct Axes {
    typename V::F x, y, z;
};

template <typename V>
struct Slabs {
    Axes<V> lo, hi;
};

template <typename V>
inline Axes<V> midpoints(const Slabs<V>& t) {
    const typename V::F half = V::set1(0.5f);
    return {V::mul(half, V::add(t.lo.x, t.hi.x)), V::mul(half, V::add(t.lo.y, t.hi.y)),
            V::mul(half, V::add(t.lo.z, t.hi.z))};
}

// The slabs of octant `cur` (the same for every lane): per axis the lower
// half (lower parameter, midpoint) or the upper (midpoint, upper parameter).
template <typename V>
inline Slabs<V> octantSlabs(const Slabs<V>& t, const Axes<V>& m, int cur) {
    const typename V::M ux = V::uniform(cur & 4), uy = V::uniform(cur & 2), uz = V::uniform(cur & 1);
    return {{V::pick(t.lo.x, m.x, ux), V::pick(t.lo.y, m.y, uy), V::pick(t.lo.z, m.z, uz)},
            {V::pick(m.x, t.hi.x, ux), V::pick(m.y, t.hi.y, uy), V::pick(m.z, t.hi.z, uz)}};
}

// The lanes for which any upper parameter is below 0.
template <typename V>
inline LaneSet behindOrigin(const Axes<V>& hi) {
    const typename V::F zero = V::zero();
    return V::lanes(V::maskOr(V::maskOr(V::lt(hi.x, zero), V::lt(hi.y, zero)), V::lt(hi.z, zero)));
}

// Per lane, the twelve comparison bits of the one-ray walk (pairs xz, xy,
// yz; bit 2a + b compares the first axis's midpoint (a = 0) or upper
// parameter (a = 1) with the second's), or'ed as a balanced tree.
template <typename V>
inline typename V::I comparisons(const Axes<V>& m, const Axes<V>& h) {
    const auto xz = V::bitOr(V::bitOr(V::bitIf(V::lt(m.x, m.z), 0), V::bitIf(V::lt(m.x, h.z), 1)),
                             V::bitOr(V::bitIf(V::lt(h.x, m.z), 2), V::bitIf(V::lt(h.x, h.z), 3)));
    const auto xy = V::bitOr(V::bitOr(V::bitIf(V::lt(m.x, m.y), 4), V::bitIf(V::lt(m.x, h.y), 5)),
                             V::bitOr(V::bitIf(V::lt(h.x, m.y), 6), V::bitIf(V::lt(h.x, h.y), 7)));
    const auto yz = V::bitOr(V::bitOr(V::bitIf(V::lt(m.y, m.z), 8), V::bitIf(V::lt(m.y, h.z), 9)),
                             V::bitOr(V::bitIf(V::lt(h.y, m.z), 10), V::bitIf(V::lt(h.y, h.z), 11)));
    return V::bitOr(V::bitOr(xz, xy), yz);
}

// Per lane, entryChild: the entry plane is x if tx0 > tz0 and tx0 > ty0, y if
// (tx0 > tz0 and not tx0 > ty0) or (not tx0 > tz0 and ty0 > tz0), else z;
// the octant has the bits of the other two axes whose midpoint is below the
// plane's lower parameter.
template <typename V>
inline typename V::I entryOctants(const Axes<V>& lo, const Axes<V>& m) {
    const typename V::M a = V::gt(lo.x, lo.z), b = V::gt(lo.x, lo.y), c = V::gt(lo.y, lo.z);
    const typename V::M isX = V::maskAnd(a, b);
    const typename V::M isY = V::maskOr(V::maskAndNot(b, a), V::maskAndNot(a, c));
    const typename V::M isZ = V::maskAndNot(V::maskOr(a, c), V::uniform(true));
    const typename V::F plane = V::pick(V::pick(lo.z, lo.y, isY), lo.x, isX);
    const typename V::M bx = V::maskAndNot(isX, V::lt(m.x, plane));
    const typename V::M by = V::maskAndNot(isY, V::lt(m.y, plane));
    const typename V::M bz = V::maskAndNot(isZ, V::lt(m.z, plane));
    return V::bitOr(V::bitOr(V::bitIf(bx, 2), V::bitIf(by, 1)), V::bitIf(bz, 0));
}

// The lanes' octant sets in a node from their start octants: the octants
// each lane's walk visits, kept to `keep` (present, and not yet walked).
template <typename V>
inline typename V::I octantSets(const Slabs<V>& t, const Axes<V>& m, typename V::I start, LaneSet lanes,
                                uint32_t keep) {
    return V::visitSets(V::bitOr(V::shl3(comparisons(m, t.hi)), start), lanes, keep);
}

}  // namespace
