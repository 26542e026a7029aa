// The four-ray walk: rays from one origin whose directions have the same
// signs, one per SSE lane, walked through the tree together.
//
// Every ray of the walk has the same mirror mask, and a ray visits the
// octants of a node in increasing (mirrored) octant number, so the four can
// share one pass over a node's octants in that order: each lane takes part
// in the octants of its own walk and in nothing else, and stops at its first
// record. Each lane computes with its own slabs exactly what the one-ray walk
// computes, so it meets the same record; the work of a node is shared by
// the lanes that go through it, which for neighbouring pixels is most.
#include <emmintrin.h>  // SSE2, part of every x86-64

#include "world/Traversal.h"
#include "world/WalkTables.h"

namespace {

using walk::mirroredMasks;
using walk::pathSets;

// One value per lane, per axis.
struct Lanes3 {
    __m128 x, y, z;
};

struct QuadSlabs {
    Lanes3 lo, hi;
};

inline Lanes3 midpoints(const QuadSlabs& t) {
    const __m128 half = _mm_set1_ps(0.5f);
    return {_mm_mul_ps(half, _mm_add_ps(t.lo.x, t.hi.x)), _mm_mul_ps(half, _mm_add_ps(t.lo.y, t.hi.y)),
            _mm_mul_ps(half, _mm_add_ps(t.lo.z, t.hi.z))};
}

inline __m128i bit(__m128 mask, int k) { return _mm_and_si128(_mm_castps_si128(mask), _mm_set1_epi32(1 << k)); }
inline __m128i asInt(__m128 mask) { return _mm_castps_si128(mask); }

// Per lane, the twelve comparison bits of the one-ray walk (pairs xz, xy,
// yz; bit 2a + b compares the first axis's midpoint (a = 0) or upper
// parameter (a = 1) with the second's).
inline __m128i comparisons(const Lanes3& hi, const Lanes3& m) {
    __m128i bits = _mm_or_si128(bit(_mm_cmplt_ps(m.x, m.z), 0), bit(_mm_cmplt_ps(m.x, hi.z), 1));
    bits = _mm_or_si128(bits, _mm_or_si128(bit(_mm_cmplt_ps(hi.x, m.z), 2), bit(_mm_cmplt_ps(hi.x, hi.z), 3)));
    bits = _mm_or_si128(bits, _mm_or_si128(bit(_mm_cmplt_ps(m.x, m.y), 4), bit(_mm_cmplt_ps(m.x, hi.y), 5)));
    bits = _mm_or_si128(bits, _mm_or_si128(bit(_mm_cmplt_ps(hi.x, m.y), 6), bit(_mm_cmplt_ps(hi.x, hi.y), 7)));
    bits = _mm_or_si128(bits, _mm_or_si128(bit(_mm_cmplt_ps(m.y, m.z), 8), bit(_mm_cmplt_ps(m.y, hi.z), 9)));
    return _mm_or_si128(bits, _mm_or_si128(bit(_mm_cmplt_ps(hi.y, m.z), 10), bit(_mm_cmplt_ps(hi.y, hi.z), 11)));
}

// Per lane, entryChild: the entry plane is x if tx0 > tz0 and tx0 > ty0, y if
// (tx0 > tz0 and not tx0 > ty0) or (not tx0 > tz0 and ty0 > tz0), else z;
// the octant has the bits of the other two axes whose midpoint is below the
// plane's lower parameter.
inline __m128i entryOctants(const Lanes3& lo, const Lanes3& m) {
    const __m128 a = _mm_cmpgt_ps(lo.x, lo.z), b = _mm_cmpgt_ps(lo.x, lo.y), c = _mm_cmpgt_ps(lo.y, lo.z);
    const __m128 isX = _mm_and_ps(a, b);
    const __m128 isY = _mm_or_ps(_mm_andnot_ps(b, a), _mm_andnot_ps(a, c));
    const __m128 isZ = _mm_andnot_ps(_mm_or_ps(a, c), _mm_castsi128_ps(_mm_set1_epi32(-1)));
    const __m128 plane = _mm_or_ps(_mm_or_ps(_mm_and_ps(isX, lo.x), _mm_and_ps(isY, lo.y)), _mm_and_ps(isZ, lo.z));
    const __m128 bx = _mm_andnot_ps(isX, _mm_cmplt_ps(m.x, plane));
    const __m128 by = _mm_andnot_ps(isY, _mm_cmplt_ps(m.y, plane));
    const __m128 bz = _mm_andnot_ps(isZ, _mm_cmplt_ps(m.z, plane));
    return _mm_or_si128(_mm_or_si128(bit(bx, 2), bit(by, 1)), bit(bz, 0));
}

// laneMasks[bits]: all ones in the lanes whose bit is set.
struct LaneMasks {
    alignas(16) uint32_t lanes[16][4];
    constexpr LaneMasks() : lanes{} {
        for (int bits = 0; bits < 16; ++bits) {
            for (int lane = 0; lane < 4; ++lane) lanes[bits][lane] = (bits >> lane & 1) ? ~0u : 0u;
        }
    }
};
constexpr LaneMasks laneMasks{};

inline __m128 laneMask(int bits) { return _mm_load_ps(reinterpret_cast<const float*>(laneMasks.lanes[bits])); }
inline __m128 pick(__m128 a, __m128 b, __m128 mask) { return _mm_or_ps(_mm_and_ps(mask, b), _mm_andnot_ps(mask, a)); }

// The lanes (bits) where any of the three upper parameters is below 0.
inline int behindOrigin(const Lanes3& hi) {
    const __m128 zero = _mm_setzero_ps();
    return _mm_movemask_ps(_mm_or_ps(_mm_or_ps(_mm_cmplt_ps(hi.x, zero), _mm_cmplt_ps(hi.y, zero)),
                                     _mm_cmplt_ps(hi.z, zero)));
}

inline bool solid(const VoxelColor& c) { return c.flag != flagEmpty; }

struct QuadWalk {
    const Octree& tree;
    const VoxelColor** hits;
    int open;  // lanes without a record yet

    void settle(int lanes, const VoxelColor& c) {
        if (!solid(c)) return;
        for (int l = 0; l < 4; ++l) {
            if (lanes >> l & 1) hits[l] = &c;
        }
        open &= ~lanes;
    }
};

template <int Mirror, int Depth>
void visitNode(QuadWalk& walk, const QuadSlabs& t, uint32_t word, int lanes, int inside);

// Enters the child at octant `cur` (slabs c) for the lanes `here`, of which
// `holds` hold the origin in it.
template <int Mirror, int Depth>
inline void enterChild(QuadWalk& walk, const QuadSlabs& c, uint32_t word, int cur, int here, int holds) {
    const Octree& tree = walk.tree;
    const uint32_t slot = firstChild(word) + childRanks.rank[childMask(word)][cur ^ Mirror];
    if constexpr (Depth + 1 == voxelDepth) {
        walk.settle(here, tree.colours[slot]);
    } else {
        const uint32_t child = tree.nodes[slot];
        if (childMask(child) == 0) {
            walk.settle(here, tree.colours[firstChild(child)]);
        } else {
            visitNode<Mirror, Depth + 1>(walk, c, child, here, holds);
        }
    }
}

inline QuadSlabs octantSlabs(const QuadSlabs& t, const Lanes3& m, int cur) {
    const __m128 ux = laneMask((cur & 4) ? 15 : 0), uy = laneMask((cur & 2) ? 15 : 0),
                 uz = laneMask((cur & 1) ? 15 : 0);
    return {{pick(t.lo.x, m.x, ux), pick(t.lo.y, m.y, uy), pick(t.lo.z, m.z, uz)},
            {pick(m.x, t.hi.x, ux), pick(m.y, t.hi.y, uy), pick(m.z, t.hi.z, uz)}};
}

// The octants of a node in increasing order, each for the lanes whose walk
// holds it (`visit[lane]`, octant sets; when `uniform`, every lane of
// `lanes` has visit[0]). `es[lane]`: for the lanes in `inside`, the octant
// holding the origin.
template <int Mirror, int Depth>
void walkOctants(QuadWalk& walk, const QuadSlabs& t, const Lanes3& m, uint32_t word,
                 const uint32_t visit[4], bool uniform, int lanes, int inside, const int es[4]) {
    uint32_t all = uniform ? visit[0] : visit[0] | visit[1] | visit[2] | visit[3];
    while (all != 0) {
        const int cur = __builtin_ctz(all);
        all &= all - 1;
        int here = lanes;
        if (!uniform) {
            here = 0;
            for (int l = 0; l < 4; ++l) here |= static_cast<int>(visit[l] >> cur & 1u) << l;
        }
        here &= walk.open;
        if (here == 0) continue;
        const QuadSlabs c = octantSlabs(t, m, cur);
        here &= ~behindOrigin(c.hi);
        if (here == 0) continue;
        int holds = 0;
        if (inside != 0) {
            for (int l = 0; l < 4; ++l) holds |= (es[l] == cur) << l;
        }
        enterChild<Mirror, Depth>(walk, c, word, cur, here, here & inside & holds);
        if ((lanes & walk.open) == 0) return;
    }
}

// The octant sets of the lanes' walks in a node: pathSets[bits][start] of
// each lane in `lanes`, restricted to `keep`. One lookup when every lane has
// the same comparisons and start, as neighbouring rays mostly do.
inline bool visitSets(__m128i bits, __m128i start, int lanes, uint32_t keep, uint32_t visit[4]) {
    const __m128i key = _mm_or_si128(_mm_slli_epi32(bits, 3), start);
    alignas(16) int keys[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(keys), key);
    const int l0 = __builtin_ctz(lanes);
    const __m128i same = _mm_cmpeq_epi32(key, _mm_set1_epi32(keys[l0]));
    if (((_mm_movemask_ps(_mm_castsi128_ps(same)) | ~lanes) & 15) == 15) {
        visit[0] = pathSets.set[keys[l0] >> 3][keys[l0] & 7] & keep;
        return true;
    }
    for (int l = 0; l < 4; ++l) {
        visit[l] = pathSets.set[keys[l] >> 3][keys[l] & 7] & keep & (0u - (lanes >> l & 1));
    }
    return false;
}

// The octants of a node (at `Depth`, with children, not behind the origin
// of any lane in `lanes`) for the lanes in `lanes`. `inside`: the lanes for
// which the node holds the origin (see the one-ray walk: such a lane starts
// at the octant e holding the origin, e being its octants below 0 in every
// midpoint, unless a midpoint is NaN, and stays inside in e).
//
// When every lane is inside with the same e, as on the path down to the
// eye's cell, e is entered first and the rest of the node's walk is worked
// out only for lanes that come back from it without a record.
template <int Mirror, int Depth>
void visitNode(QuadWalk& walk, const QuadSlabs& t, uint32_t word, int lanes, int inside) {
    const Lanes3 m = midpoints(t);
    const uint32_t present = mirroredMasks.mask[Mirror][childMask(word)];
    alignas(16) int es[4] = {};
    __m128i start;
    if (inside != 0) {
        const __m128 zero = _mm_setzero_ps();
        const __m128 nan = _mm_or_ps(_mm_or_ps(_mm_cmpunord_ps(m.x, m.x), _mm_cmpunord_ps(m.y, m.y)),
                                     _mm_cmpunord_ps(m.z, m.z));
        inside &= ~_mm_movemask_ps(nan);
        const int bx = _mm_movemask_ps(_mm_cmplt_ps(m.x, zero)), by = _mm_movemask_ps(_mm_cmplt_ps(m.y, zero)),
                  bz = _mm_movemask_ps(_mm_cmplt_ps(m.z, zero));
        const bool together = ((bx & lanes) == 0 || (bx & lanes) == lanes) &&
                              ((by & lanes) == 0 || (by & lanes) == lanes) &&
                              ((bz & lanes) == 0 || (bz & lanes) == lanes);
        if (inside == lanes && together) {
            const int l0 = __builtin_ctz(lanes);
            const int e = 4 * (bx >> l0 & 1) + 2 * (by >> l0 & 1) + (bz >> l0 & 1);
            if (present >> e & 1u) {
                enterChild<Mirror, Depth>(walk, octantSlabs(t, m, e), word, e, lanes, lanes);
                lanes &= walk.open;
                if (lanes == 0) return;
            }
            uint32_t visit[4];
            const bool uniform = visitSets(comparisons(t.hi, m), _mm_set1_epi32(e), lanes,
                                           present & ~((2u << e) - 1u), visit);
            walkOctants<Mirror, Depth>(walk, t, m, word, visit, uniform, lanes, 0, es);
            return;
        }
        const __m128i e = _mm_set_epi32((bx >> 3 & 1) * 4 + (by >> 3 & 1) * 2 + (bz >> 3 & 1),
                                        (bx >> 2 & 1) * 4 + (by >> 2 & 1) * 2 + (bz >> 2 & 1),
                                        (bx >> 1 & 1) * 4 + (by >> 1 & 1) * 2 + (bz >> 1 & 1),
                                        (bx & 1) * 4 + (by & 1) * 2 + (bz & 1));
        const __m128 insideLanes = laneMask(inside);
        start = _mm_or_si128(_mm_and_si128(asInt(insideLanes), e),
                             _mm_andnot_si128(asInt(insideLanes), entryOctants(t.lo, m)));
        _mm_store_si128(reinterpret_cast<__m128i*>(es), e);
    } else {
        start = entryOctants(t.lo, m);
    }
    uint32_t visit[4];
    const bool uniform = visitSets(comparisons(t.hi, m), start, lanes, present, visit);
    walkOctants<Mirror, Depth>(walk, t, m, word, visit, uniform, lanes, inside, es);
}

template <int Mirror>
void walkQuad(QuadWalk& walk, const QuadSlabs& t, int lanes) {
    lanes &= ~behindOrigin(t.hi);
    if (lanes == 0) return;
    const Octree& tree = walk.tree;
    const uint32_t word = tree.nodes[tree.root];
    if (childMask(word) == 0) {
        walk.settle(lanes, tree.colours[firstChild(word)]);
        return;
    }
    const __m128 zero = _mm_setzero_ps();
    const __m128 lo = _mm_and_ps(_mm_and_ps(_mm_cmple_ps(t.lo.x, zero), _mm_cmple_ps(t.lo.y, zero)),
                                 _mm_cmple_ps(t.lo.z, zero));
    const __m128 hi = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(t.hi.x, zero), _mm_cmpge_ps(t.hi.y, zero)),
                                 _mm_cmpge_ps(t.hi.z, zero));
    visitNode<Mirror, 0>(walk, t, word, lanes, lanes & _mm_movemask_ps(_mm_and_ps(lo, hi)));
}

}  // namespace

void castRayQuad(const Octree& tree, Vec3 origin, const RayQuad& quad, int lanes,
                 const VoxelColor* hits[4]) {
    // Lanes not cast, or whose signs differ from the first lane's, go one by one.
    int mirror = -1, together = 0;
    for (int l = 0; l < 4; ++l) {
        if (!(lanes >> l & 1)) continue;
        const int m = 4 * (quad.dx[l] < 0.0f) + 2 * (quad.dy[l] < 0.0f) + (quad.dz[l] < 0.0f);
        if (mirror < 0) mirror = m;
        if (m == mirror) {
            together |= 1 << l;
        } else {
            hits[l] = castRay(tree, origin.x, origin.y, origin.z, quad.dx[l], quad.dy[l], quad.dz[l]);
        }
    }
    if (together == 0) return;
    for (int l = 0; l < 4; ++l) {
        if (together >> l & 1) hits[l] = nullptr;
    }

    // Mirrored as castRay mirrors each ray: the same float operations.
    float ox = origin.x, oy = origin.y, oz = origin.z;
    __m128 dx = _mm_loadu_ps(quad.dx), dy = _mm_loadu_ps(quad.dy), dz = _mm_loadu_ps(quad.dz);
    const __m128 sign = _mm_set1_ps(-0.0f);
    if (mirror & 4) { ox = 1.0f - ox; dx = _mm_xor_ps(dx, sign); }
    if (mirror & 2) { oy = 1.0f - oy; dy = _mm_xor_ps(dy, sign); }
    if (mirror & 1) { oz = 1.0f - oz; dz = _mm_xor_ps(dz, sign); }
    const QuadSlabs t = {{_mm_div_ps(_mm_set1_ps(0.0f - ox), dx), _mm_div_ps(_mm_set1_ps(0.0f - oy), dy),
                          _mm_div_ps(_mm_set1_ps(0.0f - oz), dz)},
                         {_mm_div_ps(_mm_set1_ps(1.0f - ox), dx), _mm_div_ps(_mm_set1_ps(1.0f - oy), dy),
                          _mm_div_ps(_mm_set1_ps(1.0f - oz), dz)}};

    // Entry and exit of the root, in castRay's forms that fail on NaN.
    const __m128 m0 = pick(t.lo.y, t.lo.z, _mm_cmpgt_ps(t.lo.z, t.lo.y));
    const __m128 tmin = pick(t.lo.x, m0, _mm_cmpgt_ps(m0, t.lo.x));
    const __m128 m1 = pick(t.hi.y, t.hi.z, _mm_cmpgt_ps(t.hi.y, t.hi.z));
    const __m128 tmax = pick(t.hi.x, m1, _mm_cmpgt_ps(t.hi.x, m1));
    together &= _mm_movemask_ps(_mm_cmpgt_ps(tmax, tmin));
    if (together == 0) return;

    QuadWalk walk{tree, hits, together};
    switch (mirror) {
    case 0: walkQuad<0>(walk, t, together); break;
    case 1: walkQuad<1>(walk, t, together); break;
    case 2: walkQuad<2>(walk, t, together); break;
    case 3: walkQuad<3>(walk, t, together); break;
    case 4: walkQuad<4>(walk, t, together); break;
    case 5: walkQuad<5>(walk, t, together); break;
    case 6: walkQuad<6>(walk, t, together); break;
    default: walkQuad<7>(walk, t, together); break;
    }
}
