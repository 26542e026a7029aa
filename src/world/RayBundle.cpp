// The bundle walk: rays from one origin whose directions have the same
// signs, one per SSE lane, walked through the tree together.
//
// Every ray of a walk has the same mirror mask, and a ray visits the octants
// of a node in increasing (mirrored) octant number, so the rays can share
// one pass over a node's octants in that order: each lane takes part in the
// octants of its own walk and in nothing else, and stops at its first
// record. Each lane computes with its own slabs exactly what the one-ray
// walk computes, so it meets the same record. A node's work is a chain of
// dependent steps (midpoints, compares, a table, the octants), so its cost
// hardly grows with the lanes that share it: the bundle is as wide as the
// rays of neighbouring pixels stay together.
#include <utility>

#include "world/BundleLanes.h"
#include "world/Traversal.h"

namespace {

using namespace bundle;
using walk::mirroredMasks;

inline bool solid(const VoxelColor& c) { return c.flag != flagEmpty; }

struct BundleWalk {
    const Octree& tree;
    const VoxelColor** hits;
    LaneSet open;  // lanes without a record yet

    void settle(LaneSet lanes, const VoxelColor& c) {
        if (!solid(c)) return;
        for (LaneSet s = lanes; s != 0; s &= s - 1) hits[__builtin_ctz(s)] = &c;
        open &= ~lanes;
    }
};

// The lanes whose midpoints put the origin in octant `cur` (from the lane
// sets of midpoints below 0 per axis).
inline LaneSet holding(int cur, LaneSet bx, LaneSet by, LaneSet bz) {
    return ((cur & 4) ? bx : ~bx) & ((cur & 2) ? by : ~by) & ((cur & 1) ? bz : ~bz);
}

// The lanes with their midpoints below 0, per axis, and those with one NaN.
template <int K>
struct Signs {
    LaneSet x = 0, y = 0, z = 0, nan = 0;
    Signs() = default;
    explicit Signs(const Axes<K>& m) {
        const __m128 zero = _mm_setzero_ps();
        x = lanesWhere<K>([&](int k) { return _mm_cmplt_ps(m.x[k], zero); });
        y = lanesWhere<K>([&](int k) { return _mm_cmplt_ps(m.y[k], zero); });
        z = lanesWhere<K>([&](int k) { return _mm_cmplt_ps(m.z[k], zero); });
        nan = lanesWhere<K>([&](int k) {
            return _mm_or_ps(_mm_or_ps(_mm_cmpunord_ps(m.x[k], m.x[k]), _mm_cmpunord_ps(m.y[k], m.y[k])),
                             _mm_cmpunord_ps(m.z[k], m.z[k]));
        });
    }
};

template <int K, int Mirror, int Depth>
void visitNode(BundleWalk& walk, const Slabs<K>& t, uint32_t word, LaneSet lanes, LaneSet inside);

// Enters the child at octant `cur` (slabs c) for the lanes `here`, of which
// `holds` hold the origin in it.
template <int K, int Mirror, int Depth>
inline void enterChild(BundleWalk& walk, const Slabs<K>& c, uint32_t word, int cur, LaneSet here,
                       LaneSet holds) {
    const Octree& tree = walk.tree;
    const uint32_t slot = firstChild(word) + childRanks.rank[childMask(word)][cur ^ Mirror];
    if constexpr (Depth + 1 == voxelDepth) {
        walk.settle(here, tree.colours[slot]);
    } else {
        const uint32_t child = tree.nodes[slot];
        if (childMask(child) == 0) {
            walk.settle(here, tree.colours[firstChild(child)]);
        } else {
            visitNode<K, Mirror, Depth + 1>(walk, c, child, here, holds);
        }
    }
}

// The octants of a node in increasing order, each entered by the lanes
// whose walk holds it and which are not wholly behind the origin there.
// `inside` lanes hold the origin in the octant their signs give.
template <int K, int Mirror, int Depth>
void walkOctants(BundleWalk& walk, const Slabs<K>& t, const Axes<K>& m, uint32_t word,
                 const __m128i (&visit)[K], LaneSet lanes, LaneSet inside, const Signs<K>& signs) {
    for (uint32_t all = anyOctant(visit); all != 0; all &= all - 1) {
        const int cur = __builtin_ctz(all);
        LaneSet here = lanesWith(visit, cur) & walk.open;
        if (here == 0) continue;
        const Slabs<K> c = octantSlabs(t, m, cur);
        here &= ~behindOrigin(c.hi);
        if (here == 0) continue;
        const LaneSet holds = inside != 0 ? here & inside & holding(cur, signs.x, signs.y, signs.z) : 0;
        enterChild<K, Mirror, Depth>(walk, c, word, cur, here, holds);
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
template <int K, int Mirror>
void settleVoxels(BundleWalk& walk, const Slabs<K>& t, const Axes<K>& m, uint32_t word,
                  const __m128i (&visitLanes)[K], LaneSet lanes, const Signs<K>& signs) {
    const __m128 zero = _mm_setzero_ps();
    const LaneSet hx = lanesWhere<K>([&](int k) { return _mm_cmplt_ps(t.hi.x[k], zero); });
    const LaneSet hy = lanesWhere<K>([&](int k) { return _mm_cmplt_ps(t.hi.y[k], zero); });
    const LaneSet hz = lanesWhere<K>([&](int k) { return _mm_cmplt_ps(t.hi.z[k], zero); });
    alignas(16) uint32_t visit[4 * K];
    for (int k = 0; k < K; ++k) _mm_store_si128(reinterpret_cast<__m128i*>(visit + 4 * k), visitLanes[k]);
    (void)m;
    const uint32_t mask = childMask(word), first = firstChild(word);
    for (lanes &= walk.open; lanes != 0; lanes &= lanes - 1) {
        const int l = __builtin_ctz(lanes);
        const int bits = (signs.x >> l & 1) | (signs.y >> l & 1) << 1 | (signs.z >> l & 1) << 2 |
                         (hx >> l & 1) << 3 | (hy >> l & 1) << 4 | (hz >> l & 1) << 5;
        for (uint32_t set = visit[l] & ~prunedOctants.octants[bits]; set != 0; set &= set - 1) {
            const VoxelColor& c = walk.tree.colours[first + childRanks.rank[mask][__builtin_ctz(set) ^ Mirror]];
            if (solid(c)) {
                walk.hits[l] = &c;
                walk.open &= ~(LaneSet{1} << l);
                break;
            }
        }
    }
}

// The lanes' octant sets in a node, from their start octants.
template <int K>
__attribute__((always_inline)) inline void octantSets(const Slabs<K>& t, const Axes<K>& m, const __m128i (&start)[K], LaneSet lanes,
                       uint32_t keep, __m128i (&visit)[K]) {
    for (int k = 0; k < K; ++k) {
        visit[k] = visitSets(comparisons(m.x[k], m.y[k], m.z[k], t.hi.x[k], t.hi.y[k], t.hi.z[k]), start[k],
                             lanes >> (4 * k), keep);
    }
}

template <int K, int Mirror, int Depth>
void finishNode(BundleWalk& walk, const Slabs<K>& t, const Axes<K>& m, uint32_t word,
                const __m128i (&visit)[K], LaneSet lanes, LaneSet inside, const Signs<K>& signs) {
    if constexpr (Depth + 1 == voxelDepth) {
        settleVoxels<K, Mirror>(walk, t, m, word, visit, lanes, signs);
    } else {
        walkOctants<K, Mirror, Depth>(walk, t, m, word, visit, lanes, inside, signs);
    }
}

// The octants of a node (at `Depth`, with children, not behind the origin
// of any lane in `lanes`) for the lanes in `lanes`. `inside`: the lanes for
// which the node holds the origin (every lower parameter <= 0, every upper
// one >= 0); such a lane whose midpoints are not NaN starts at the octant e
// holding the origin, e's bits being the axes whose midpoint is below 0 (see
// the one-ray walk: the octants before e are all behind the origin), and
// holds the origin in e in turn.
template <int K, int Mirror, int Depth>
void visitNode(BundleWalk& walk, const Slabs<K>& t, uint32_t word, LaneSet lanes, LaneSet inside) {
    // The children lie side by side: fetch them while the walk is worked out.
    if constexpr (Depth + 1 == voxelDepth) {
        __builtin_prefetch(&walk.tree.colours[firstChild(word)]);
    } else {
        __builtin_prefetch(&walk.tree.nodes[firstChild(word)]);
    }
    const Axes<K> m = midpoints(t);
    __m128i start[K];
    Signs<K> signs;
    if (inside != 0 || Depth + 1 == voxelDepth) {
        signs = Signs<K>(m);
        inside &= ~signs.nan;
    }
    for (int k = 0; k < K; ++k) {
        const LaneSet in = inside >> (4 * k) & 15;
        if (in == 0) {
            start[k] = entryOctants(t.lo.x[k], t.lo.y[k], t.lo.z[k], m.x[k], m.y[k], m.z[k]);
            continue;
        }
        const __m128 zero = _mm_setzero_ps();
        const __m128i e = _mm_or_si128(_mm_or_si128(bit(_mm_cmplt_ps(m.x[k], zero), 2), bit(_mm_cmplt_ps(m.y[k], zero), 1)),
                                       bit(_mm_cmplt_ps(m.z[k], zero), 0));
        if (in == 15) {
            start[k] = e;
            continue;
        }
        const __m128i entry = entryOctants(t.lo.x[k], t.lo.y[k], t.lo.z[k], m.x[k], m.y[k], m.z[k]);
        const __m128i mask = _mm_castps_si128(laneMask(in));
        start[k] = _mm_or_si128(_mm_and_si128(mask, e), _mm_andnot_si128(mask, entry));
    }
    __m128i visit[K];
    octantSets(t, m, start, lanes, mirroredMasks.mask[Mirror][childMask(word)], visit);
    finishNode<K, Mirror, Depth>(walk, t, m, word, visit, lanes, inside, signs);
}

// One level of the descent shared by all lanes: a node holding every lane's
// origin, its slabs, midpoints, word and the octant e holding the origin
// (the same for every lane).
template <int K>
struct DescentLevel {
    Slabs<K> t;
    Axes<K> m;
    uint32_t word;
    int e;
};

// The octants after e of a level of the descent, for the lanes that came
// back from e without a record.
template <int K, int Mirror, int Depth>
void continueAfter(BundleWalk& walk, const DescentLevel<K>& level, LaneSet lanes) {
    __m128i start[K], visit[K];
    for (int k = 0; k < K; ++k) start[k] = _mm_set1_epi32(level.e);
    const uint32_t present = mirroredMasks.mask[Mirror][childMask(level.word)];
    octantSets(level.t, level.m, start, lanes, present & ~((2u << level.e) - 1u), visit);
    const Signs<K> signs(level.m);
    finishNode<K, Mirror, Depth>(walk, level.t, level.m, level.word, visit, lanes, 0, signs);
}

template <int K, int Mirror, int... Depths>
void continueAt(int depth, BundleWalk& walk, const DescentLevel<K>& level, LaneSet lanes,
                std::integer_sequence<int, Depths...>) {
    ((depth == Depths ? continueAfter<K, Mirror, Depths>(walk, level, lanes) : void()), ...);
}

template <int K, int Mirror, int... Depths>
void visitAt(int depth, BundleWalk& walk, const Slabs<K>& t, uint32_t word, LaneSet lanes, LaneSet inside,
             std::integer_sequence<int, Depths...>) {
    ((depth == Depths ? visitNode<K, Mirror, Depths>(walk, t, word, lanes, inside) : void()), ...);
}

using AboveVoxels = std::make_integer_sequence<int, voxelDepth>;

// From the root, for lanes whose origins it holds: down the nodes holding
// the origin while the lanes agree on its octant, a level at a time in a
// loop (nothing worked out but the slabs); then the rest of each level's
// walk, from the bottom up, for the lanes still without a record.
template <int K, int Mirror>
void descend(BundleWalk& walk, Slabs<K> t, uint32_t word, LaneSet lanes) {
    const Octree& tree = walk.tree;
    DescentLevel<K> levels[voxelDepth];
    int stored = 0;
    for (int depth = 0;; ++depth) {
        if (depth + 1 < voxelDepth) __builtin_prefetch(&tree.nodes[firstChild(word)]);
        const Axes<K> m = midpoints(t);
        const Signs<K> signs(m);
        const LaneSet bx = signs.x & lanes, by = signs.y & lanes, bz = signs.z & lanes;
        const bool together = (bx == 0 || bx == lanes) && (by == 0 || by == lanes) && (bz == 0 || bz == lanes);
        if ((signs.nan & lanes) != 0 || !together) {
            visitAt<K, Mirror>(depth, walk, t, word, lanes, lanes & ~signs.nan, AboveVoxels{});
            break;
        }
        const int e = 4 * (bx != 0) + 2 * (by != 0) + (bz != 0);
        levels[stored++] = DescentLevel<K>{t, m, word, e};
        if ((mirroredMasks.mask[Mirror][childMask(word)] >> e & 1u) == 0) break;
        const uint32_t slot = firstChild(word) + childRanks.rank[childMask(word)][e ^ Mirror];
        if (depth + 1 == voxelDepth) {
            walk.settle(lanes, tree.colours[slot]);
            break;
        }
        const uint32_t child = tree.nodes[slot];
        if (childMask(child) == 0) {
            walk.settle(lanes, tree.colours[firstChild(child)]);
            break;
        }
        t = octantSlabs(t, m, e);
        word = child;
    }
    for (int depth = stored - 1; depth >= 0; --depth) {
        lanes &= walk.open;
        if (lanes == 0) return;
        continueAt<K, Mirror>(depth, walk, levels[depth], lanes, AboveVoxels{});
    }
}

template <int K, int Mirror>
void walkBundle(BundleWalk& walk, const Slabs<K>& t, LaneSet lanes) {
    lanes &= ~behindOrigin(t.hi);
    if (lanes == 0) return;
    const Octree& tree = walk.tree;
    const uint32_t word = tree.nodes[tree.root];
    if (childMask(word) == 0) {
        walk.settle(lanes, tree.colours[firstChild(word)]);
        return;
    }
    const __m128 zero = _mm_setzero_ps();
    const LaneSet inside = lanes & lanesWhere<K>([&](int k) {
        const __m128 lo = _mm_and_ps(_mm_and_ps(_mm_cmple_ps(t.lo.x[k], zero), _mm_cmple_ps(t.lo.y[k], zero)),
                                     _mm_cmple_ps(t.lo.z[k], zero));
        const __m128 hi = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(t.hi.x[k], zero), _mm_cmpge_ps(t.hi.y[k], zero)),
                                     _mm_cmpge_ps(t.hi.z[k], zero));
        return _mm_and_ps(lo, hi);
    });
    if (inside == lanes) {
        descend<K, Mirror>(walk, t, word, lanes);
    } else {
        visitNode<K, Mirror, 0>(walk, t, word, lanes, inside);
    }
}

// The lanes `lanes`, all mirrored by `mirror`, walked together.
template <int K>
void castMirrored(const Octree& tree, Vec3 origin, const float* dx, const float* dy, const float* dz,
                  int mirror, LaneSet lanes, const VoxelColor** hits) {
    // Mirrored as castRay mirrors each ray: the same float operations.
    float ox = origin.x, oy = origin.y, oz = origin.z;
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 fx = (mirror & 4) ? sign : _mm_setzero_ps(), fy = (mirror & 2) ? sign : _mm_setzero_ps(),
                 fz = (mirror & 1) ? sign : _mm_setzero_ps();
    if (mirror & 4) ox = 1.0f - ox;
    if (mirror & 2) oy = 1.0f - oy;
    if (mirror & 1) oz = 1.0f - oz;
    Slabs<K> t;
    for (int k = 0; k < K; ++k) {
        const __m128 x = _mm_xor_ps(_mm_loadu_ps(dx + 4 * k), fx), y = _mm_xor_ps(_mm_loadu_ps(dy + 4 * k), fy),
                     z = _mm_xor_ps(_mm_loadu_ps(dz + 4 * k), fz);
        t.lo.x[k] = _mm_div_ps(_mm_set1_ps(0.0f - ox), x);
        t.lo.y[k] = _mm_div_ps(_mm_set1_ps(0.0f - oy), y);
        t.lo.z[k] = _mm_div_ps(_mm_set1_ps(0.0f - oz), z);
        t.hi.x[k] = _mm_div_ps(_mm_set1_ps(1.0f - ox), x);
        t.hi.y[k] = _mm_div_ps(_mm_set1_ps(1.0f - oy), y);
        t.hi.z[k] = _mm_div_ps(_mm_set1_ps(1.0f - oz), z);
    }
    // Entry and exit of the root, in castRay's forms that fail on NaN.
    lanes &= lanesWhere<K>([&](int k) {
        const __m128 m0 = pick(t.lo.y[k], t.lo.z[k], _mm_cmpgt_ps(t.lo.z[k], t.lo.y[k]));
        const __m128 tmin = pick(t.lo.x[k], m0, _mm_cmpgt_ps(m0, t.lo.x[k]));
        const __m128 m1 = pick(t.hi.y[k], t.hi.z[k], _mm_cmpgt_ps(t.hi.y[k], t.hi.z[k]));
        const __m128 tmax = pick(t.hi.x[k], m1, _mm_cmpgt_ps(t.hi.x[k], m1));
        return _mm_cmpgt_ps(tmax, tmin);
    });
    if (lanes == 0) return;
    BundleWalk walk{tree, hits, lanes};
    switch (mirror) {
    case 0: walkBundle<K, 0>(walk, t, lanes); break;
    case 1: walkBundle<K, 1>(walk, t, lanes); break;
    case 2: walkBundle<K, 2>(walk, t, lanes); break;
    case 3: walkBundle<K, 3>(walk, t, lanes); break;
    case 4: walkBundle<K, 4>(walk, t, lanes); break;
    case 5: walkBundle<K, 5>(walk, t, lanes); break;
    case 6: walkBundle<K, 6>(walk, t, lanes); break;
    default: walkBundle<K, 7>(walk, t, lanes); break;
    }
}

}  // namespace

void castRayBundle(const Octree& tree, Vec3 origin, const RayBundle& rays, uint32_t lanes,
                   const VoxelColor* hits[bundleRays]) {
    constexpr int k = bundleRays / 4;
    static_assert(bundleRays % 4 == 0 && bundleRays <= 32, "whole registers, lanes in a 32-bit set");
    // The lanes by mirror mask: a walk for each mask that comes up.
    uint8_t mirrors[bundleRays];
    for (int l = 0; l < bundleRays; ++l) {
        mirrors[l] = static_cast<uint8_t>(4 * (rays.dx[l] < 0.0f) + 2 * (rays.dy[l] < 0.0f) + (rays.dz[l] < 0.0f));
    }
    for (LaneSet s = lanes; s != 0; s &= s - 1) hits[__builtin_ctz(s)] = nullptr;
    while (lanes != 0) {
        const int mirror = mirrors[__builtin_ctz(lanes)];
        LaneSet same = 0;
        for (LaneSet s = lanes; s != 0; s &= s - 1) {
            const int l = __builtin_ctz(s);
            if (mirrors[l] == mirror) same |= LaneSet{1} << l;
        }
        castMirrored<k>(tree, origin, rays.dx, rays.dy, rays.dz, mirror, same, hits);
        lanes &= ~same;
    }
}
