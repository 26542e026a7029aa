#include "world/Traversal.h"

#include <emmintrin.h>  // SSE2, part of every x86-64

#include "world/WalkTables.h"

namespace {

using walk::mirroredMasks;
using walk::pathSets;

// Slab parameters as SSE lanes: lane 0 z, lane 1 y, lane 2 x, lane 3 unused.
// In this order a compare's move-mask is an octant number (4x + 2y + z).
// Lane operations are the IEEE single operations the scalar code uses, and
// compares are ordered (false on NaN), so results are the same to the bit.
struct Slabs {
    __m128 lo, hi;
};

constexpr int xyz = 7;  // move-mask bits of the three used lanes

// laneMasks[cur]: all ones in the lanes of the axes whose bit is set in cur.
struct LaneMasks {
    alignas(16) uint32_t lanes[8][4];
    constexpr LaneMasks() : lanes{} {
        for (int cur = 0; cur < 8; ++cur) {
            for (int lane = 0; lane < 3; ++lane) lanes[cur][lane] = (cur >> lane & 1) ? ~0u : 0u;
        }
    }
};
constexpr LaneMasks laneMasks{};

// The slabs of octant `cur` of a node with slabs t and midpoints m: the
// lower or upper half on each axis as its bit says.
inline Slabs octantSlabs(const Slabs& t, __m128 m, int cur) {
    const __m128 upper = _mm_load_ps(reinterpret_cast<const float*>(laneMasks.lanes[cur]));
    return {_mm_or_ps(_mm_and_ps(upper, m), _mm_andnot_ps(upper, t.lo)),
            _mm_or_ps(_mm_and_ps(upper, t.hi), _mm_andnot_ps(upper, m))};
}

inline __m128 midpoints(const Slabs& t) {
    return _mm_mul_ps(_mm_set1_ps(0.5f), _mm_add_ps(t.lo, t.hi));
}

inline bool behindOrigin(__m128 hi) {
    return (_mm_movemask_ps(_mm_cmplt_ps(hi, _mm_setzero_ps())) & xyz) != 0;
}

// The twelve comparison bits of a node with upper parameters hi and
// midpoints m.
inline int comparisons(__m128 hi, __m128 m) {
    const __m128 zy = _mm_unpacklo_ps(m, hi);  // mz, tz1, my, ty1
    const __m128 x_ = _mm_unpackhi_ps(m, hi);  // mx, tx1, -, -
    const __m128 xx = _mm_shuffle_ps(x_, x_, _MM_SHUFFLE(1, 1, 0, 0));  // mx mx tx1 tx1
    const __m128 yy = _mm_shuffle_ps(zy, zy, _MM_SHUFFLE(3, 3, 2, 2));  // my my ty1 ty1
    const __m128 z2 = _mm_shuffle_ps(zy, zy, _MM_SHUFFLE(1, 0, 1, 0));  // mz tz1 mz tz1
    const __m128 y2 = _mm_shuffle_ps(zy, zy, _MM_SHUFFLE(3, 2, 3, 2));  // my ty1 my ty1
    return _mm_movemask_ps(_mm_cmplt_ps(xx, z2)) | _mm_movemask_ps(_mm_cmplt_ps(xx, y2)) << 4 |
           _mm_movemask_ps(_mm_cmplt_ps(yy, z2)) << 8;
}

// entryChild: the entry plane is chosen by (bit 0) tx0 > tz0, (bit 1)
// tx0 > ty0, (bit 2) ty0 > tz0: if tx0 > tz0 then (tx0 > ty0 ? x : y) else
// (ty0 > tz0 ? y : z); the octant has the bits of the other two axes whose
// midpoint is below the plane's lower parameter.
struct EntryPlanes {
    uint8_t lane[8];
    constexpr EntryPlanes() : lane{} {
        for (int bits = 0; bits < 8; ++bits) {
            const bool xz = bits & 1, xy = bits & 2, yz = bits & 4;
            lane[bits] = static_cast<uint8_t>(xz ? (xy ? 2 : 1) : (yz ? 1 : 0));
        }
    }
};
constexpr EntryPlanes entryPlanes{};

inline int entryOctant(const Slabs& t, __m128 m) {
    const __m128 a = _mm_shuffle_ps(t.lo, t.lo, _MM_SHUFFLE(3, 1, 2, 2));  // tx0, tx0, ty0
    const __m128 b = _mm_shuffle_ps(t.lo, t.lo, _MM_SHUFFLE(3, 0, 1, 0));  // tz0, ty0, tz0
    const int plane = entryPlanes.lane[_mm_movemask_ps(_mm_cmpgt_ps(a, b)) & xyz];
    alignas(16) float lo[4];
    _mm_store_ps(lo, t.lo);
    const int below = _mm_movemask_ps(_mm_cmplt_ps(m, _mm_set1_ps(lo[plane])));
    return below & xyz & ~(1 << plane);
}

inline const VoxelColor* solid(const VoxelColor& c) { return c.flag != flagEmpty ? &c : nullptr; }

// One node being walked: its slabs and midpoints, its word, and the
// present octants still to visit (mirrored frame, visited lowest first).
struct Level {
    Slabs t;
    __m128 m;
    uint32_t word;
    uint32_t visit;
};

// The walk over a tree for rays mirrored by `Mirror`, from the root's slabs
// (the root has children and is not behind the origin).
//
// A node's octants are taken in the order, and with the slabs, that the
// recursion over all eight would take them; an absent octant is never
// visited (the recursion finds nothing there), an octant wholly behind the
// origin is stepped over, and a voxel child is settled in its parent.
//
// A node that holds the origin (every lower parameter <= 0, every upper one
// >= 0, none NaN) whose midpoints are not NaN: the octant holding the origin
// is e, whose bits are the axes whose midpoint is below 0, and the recursion
// would reach e from the entry octant through octants that are subsets of
// e: each step adds the axis of the smallest exit parameter, which is one
// of e's midpoints (all below 0, every other exit parameter being >= 0), and
// each of those octants is wholly behind the origin (its upper parameter on
// an axis of e it lacks is that midpoint). So the walk starts at e, which
// holds the origin in turn (its slabs are the node's and its midpoints, with
// those signs), and so on down; every ray of a frame shares this descent
// and its branches all go the same way.
template <int Mirror>
const VoxelColor* walk(const Octree& tree, const Slabs& root, bool holdsOrigin) {
    Level stack[voxelDepth];
    int top = 0;
    stack[0].t = root;
    stack[0].m = midpoints(root);
    stack[0].word = tree.nodes[tree.root];

    // The descent through the nodes that hold the origin.
    for (;;) {
        Level& level = stack[top];
        const uint32_t word = level.word;
        const uint32_t present = mirroredMasks.mask[Mirror][childMask(word)];
        const int bits = comparisons(level.t.hi, level.m);
        const bool nan = _mm_movemask_ps(_mm_cmpunord_ps(level.m, level.m)) & xyz;
        if (!holdsOrigin || nan) {
            level.visit = pathSets.set[bits][entryOctant(level.t, level.m)] & present;
            break;
        }
        const int e = _mm_movemask_ps(_mm_cmplt_ps(level.m, _mm_setzero_ps())) & xyz;
        level.visit = pathSets.set[bits][e] & present & ~(1u << e);
        if ((present >> e & 1u) == 0) break;
        const uint32_t slot = firstChild(word) + childRanks.rank[childMask(word)][e ^ Mirror];
        if (top + 1 == voxelDepth) {
            if (const VoxelColor* hit = solid(tree.colours[slot])) return hit;
            break;
        }
        const uint32_t child = tree.nodes[slot];
        if (childMask(child) == 0) {
            if (const VoxelColor* hit = solid(tree.colours[firstChild(child)])) return hit;
            break;
        }
        Level& next = stack[++top];
        next.t = octantSlabs(level.t, level.m, e);
        next.m = midpoints(next.t);
        next.word = child;
    }

    // The walk proper.
    for (;;) {
        Level& level = stack[top];
        if (level.visit == 0) {
            if (--top < 0) return nullptr;
            continue;
        }
        const int cur = __builtin_ctz(level.visit);
        level.visit &= level.visit - 1;
        const Slabs c = octantSlabs(level.t, level.m, cur);
        if (behindOrigin(c.hi)) continue;
        const uint32_t word = level.word;
        const uint32_t slot = firstChild(word) + childRanks.rank[childMask(word)][cur ^ Mirror];
        if (top + 1 == voxelDepth) {
            if (const VoxelColor* hit = solid(tree.colours[slot])) return hit;
            continue;
        }
        const uint32_t child = tree.nodes[slot];
        if (childMask(child) == 0) {
            if (const VoxelColor* hit = solid(tree.colours[firstChild(child)])) return hit;
            continue;
        }
        Level& next = stack[++top];
        next.t = c;
        next.m = midpoints(c);
        next.word = child;
        next.visit = pathSets.set[comparisons(c.hi, next.m)][entryOctant(c, next.m)] &
                     mirroredMasks.mask[Mirror][childMask(child)];
    }
}

template <int Mirror>
const VoxelColor* visitRoot(const Octree& tree, const Slabs& t) {
    if (behindOrigin(t.hi)) return nullptr;
    const uint32_t word = tree.nodes[tree.root];
    if (childMask(word) == 0) return solid(tree.colours[firstChild(word)]);
    const __m128 zero = _mm_setzero_ps();
    const int inside = _mm_movemask_ps(_mm_cmple_ps(t.lo, zero)) & _mm_movemask_ps(_mm_cmpge_ps(t.hi, zero));
    return walk<Mirror>(tree, t, (inside & xyz) == xyz);
}

}  // namespace

const VoxelColor* castRay(const Octree& tree, float ox, float oy, float oz, float dx, float dy,
                          float dz) {
    // Mirror every negative axis so the direction is non-negative. -0 and NaN
    // are not less than 0 and are left alone.
    int mirror = 0;
    if (dx < 0.0f) { ox = 1.0f - ox; dx = -dx; mirror |= 4; }
    if (dy < 0.0f) { oy = 1.0f - oy; dy = -dy; mirror |= 2; }
    if (dz < 0.0f) { oz = 1.0f - oz; dz = -dz; mirror |= 1; }

    // The root's slabs, lanes z, y, x (the fourth lane is never looked at).
    const __m128 o = _mm_set_ps(0.0f, ox, oy, oz), d = _mm_set_ps(1.0f, dx, dy, dz);
    const Slabs slabs = {_mm_div_ps(_mm_sub_ps(_mm_setzero_ps(), o), d),
                         _mm_div_ps(_mm_sub_ps(_mm_set1_ps(1.0f), o), d)};
    alignas(16) float lo[4], hi[4];
    _mm_store_ps(lo, slabs.lo);
    _mm_store_ps(hi, slabs.hi);
    const SlabParams t = {lo[2], lo[1], lo[0], hi[2], hi[1], hi[0]};

    // Entry and exit of the root, in forms that fail on NaN.
    const float m0 = t.tz0 > t.ty0 ? t.tz0 : t.ty0;
    const float tmin = m0 > t.tx0 ? m0 : t.tx0;
    const float m1 = t.ty1 > t.tz1 ? t.tz1 : t.ty1;
    const float tmax = t.tx1 > m1 ? m1 : t.tx1;
    if (!(tmax > tmin)) return nullptr;

    switch (mirror) {
    case 0: return visitRoot<0>(tree, slabs);
    case 1: return visitRoot<1>(tree, slabs);
    case 2: return visitRoot<2>(tree, slabs);
    case 3: return visitRoot<3>(tree, slabs);
    case 4: return visitRoot<4>(tree, slabs);
    case 5: return visitRoot<5>(tree, slabs);
    case 6: return visitRoot<6>(tree, slabs);
    default: return visitRoot<7>(tree, slabs);
    }
}
