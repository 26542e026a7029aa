// BundleLanes: SSE lanes for the bundle walk (RayBundle.cpp), one ray per
// lane, K registers of four lanes. Internal to the world floor.
//
// Lane operations are the IEEE single operations the one-ray code uses, and
// compares are ordered (false on NaN), so every lane computes exactly what
// its ray would alone. A LaneSet has bit 4k + i for lane i of register k.
#pragma once

#include <emmintrin.h>  // SSE2, part of every x86-64

#include <cstdint>

#include "world/WalkTables.h"

namespace bundle {

using LaneSet = uint32_t;

// One value per lane, per axis.
template <int K>
struct Axes {
    __m128 x[K], y[K], z[K];
};

template <int K>
struct Slabs {
    Axes<K> lo, hi;
};

inline __m128i bit(__m128 mask, int k) { return _mm_and_si128(_mm_castps_si128(mask), _mm_set1_epi32(1 << k)); }

inline __m128 pick(__m128 a, __m128 b, __m128 mask) { return _mm_or_ps(_mm_and_ps(mask, b), _mm_andnot_ps(mask, a)); }

// laneMasks[bits]: all ones in the lanes (of one register) whose bit is set.
struct LaneMasks {
    alignas(16) uint32_t lanes[16][4];
    constexpr LaneMasks() : lanes{} {
        for (int bits = 0; bits < 16; ++bits) {
            for (int lane = 0; lane < 4; ++lane) lanes[bits][lane] = (bits >> lane & 1) ? ~0u : 0u;
        }
    }
};
inline constexpr LaneMasks laneMasks{};

inline __m128 laneMask(LaneSet bits) { return _mm_load_ps(reinterpret_cast<const float*>(laneMasks.lanes[bits & 15])); }

// The lanes whose compare (one per register) came out true.
template <int K, typename Compare>
inline LaneSet lanesWhere(Compare compare) {
    LaneSet set = 0;
    for (int k = 0; k < K; ++k) set |= static_cast<LaneSet>(_mm_movemask_ps(compare(k))) << (4 * k);
    return set;
}

template <int K>
inline Axes<K> midpoints(const Slabs<K>& t) {
    const __m128 half = _mm_set1_ps(0.5f);
    Axes<K> m;
    for (int k = 0; k < K; ++k) {
        m.x[k] = _mm_mul_ps(half, _mm_add_ps(t.lo.x[k], t.hi.x[k]));
        m.y[k] = _mm_mul_ps(half, _mm_add_ps(t.lo.y[k], t.hi.y[k]));
        m.z[k] = _mm_mul_ps(half, _mm_add_ps(t.lo.z[k], t.hi.z[k]));
    }
    return m;
}

// The slabs of octant `cur` (the same for every lane): per axis the lower
// half (lower parameter, midpoint) or the upper (midpoint, upper parameter).
template <int K>
inline Slabs<K> octantSlabs(const Slabs<K>& t, const Axes<K>& m, int cur) {
    const __m128 ux = laneMask((cur & 4) ? 15 : 0), uy = laneMask((cur & 2) ? 15 : 0),
                 uz = laneMask((cur & 1) ? 15 : 0);
    Slabs<K> c;
    for (int k = 0; k < K; ++k) {
        c.lo.x[k] = pick(t.lo.x[k], m.x[k], ux);
        c.lo.y[k] = pick(t.lo.y[k], m.y[k], uy);
        c.lo.z[k] = pick(t.lo.z[k], m.z[k], uz);
        c.hi.x[k] = pick(m.x[k], t.hi.x[k], ux);
        c.hi.y[k] = pick(m.y[k], t.hi.y[k], uy);
        c.hi.z[k] = pick(m.z[k], t.hi.z[k], uz);
    }
    return c;
}

// The lanes for which any upper parameter is below 0.
template <int K>
inline LaneSet behindOrigin(const Axes<K>& hi) {
    const __m128 zero = _mm_setzero_ps();
    return lanesWhere<K>([&](int k) {
        return _mm_or_ps(_mm_or_ps(_mm_cmplt_ps(hi.x[k], zero), _mm_cmplt_ps(hi.y[k], zero)),
                         _mm_cmplt_ps(hi.z[k], zero));
    });
}

// Per lane, the twelve comparison bits of the one-ray walk (pairs xz, xy,
// yz; bit 2a + b compares the first axis's midpoint (a = 0) or upper
// parameter (a = 1) with the second's), or'ed as a balanced tree.
__attribute__((always_inline)) inline __m128i comparisons(__m128 mx, __m128 my, __m128 mz, __m128 hx, __m128 hy, __m128 hz) {
    const __m128i xz = _mm_or_si128(_mm_or_si128(bit(_mm_cmplt_ps(mx, mz), 0), bit(_mm_cmplt_ps(mx, hz), 1)),
                                    _mm_or_si128(bit(_mm_cmplt_ps(hx, mz), 2), bit(_mm_cmplt_ps(hx, hz), 3)));
    const __m128i xy = _mm_or_si128(_mm_or_si128(bit(_mm_cmplt_ps(mx, my), 4), bit(_mm_cmplt_ps(mx, hy), 5)),
                                    _mm_or_si128(bit(_mm_cmplt_ps(hx, my), 6), bit(_mm_cmplt_ps(hx, hy), 7)));
    const __m128i yz = _mm_or_si128(_mm_or_si128(bit(_mm_cmplt_ps(my, mz), 8), bit(_mm_cmplt_ps(my, hz), 9)),
                                    _mm_or_si128(bit(_mm_cmplt_ps(hy, mz), 10), bit(_mm_cmplt_ps(hy, hz), 11)));
    return _mm_or_si128(_mm_or_si128(xz, xy), yz);
}

// Per lane, entryChild: the entry plane is x if tx0 > tz0 and tx0 > ty0, y if
// (tx0 > tz0 and not tx0 > ty0) or (not tx0 > tz0 and ty0 > tz0), else z;
// the octant has the bits of the other two axes whose midpoint is below the
// plane's lower parameter.
inline __m128i entryOctants(__m128 lx, __m128 ly, __m128 lz, __m128 mx, __m128 my, __m128 mz) {
    const __m128 a = _mm_cmpgt_ps(lx, lz), b = _mm_cmpgt_ps(lx, ly), c = _mm_cmpgt_ps(ly, lz);
    const __m128 isX = _mm_and_ps(a, b);
    const __m128 isY = _mm_or_ps(_mm_andnot_ps(b, a), _mm_andnot_ps(a, c));
    const __m128 isZ = _mm_andnot_ps(_mm_or_ps(a, c), _mm_castsi128_ps(_mm_set1_epi32(-1)));
    const __m128 plane = _mm_or_ps(_mm_or_ps(_mm_and_ps(isX, lx), _mm_and_ps(isY, ly)), _mm_and_ps(isZ, lz));
    const __m128 bx = _mm_andnot_ps(isX, _mm_cmplt_ps(mx, plane));
    const __m128 by = _mm_andnot_ps(isY, _mm_cmplt_ps(my, plane));
    const __m128 bz = _mm_andnot_ps(isZ, _mm_cmplt_ps(mz, plane));
    return _mm_or_si128(_mm_or_si128(bit(bx, 2), bit(by, 1)), bit(bz, 0));
}

// The octant sets of one register's lanes: pathSets[bits][start] of each
// lane in `lanes` (4 bits), restricted to `keep`; empty for the others.
__attribute__((always_inline)) inline __m128i visitSets(__m128i bits, __m128i start, LaneSet lanes, uint32_t keep) {
    const __m128i keys = _mm_or_si128(_mm_slli_epi32(bits, 3), start);
    const auto set = [&](__m128i lane, int l) {
        const int key = _mm_cvtsi128_si32(lane);
        return static_cast<int>(walk::pathSets.set[key >> 3][key & 7] & keep & (0u - (lanes >> l & 1)));
    };
    return _mm_set_epi32(set(_mm_shuffle_epi32(keys, 3), 3), set(_mm_shuffle_epi32(keys, 2), 2),
                         set(_mm_shuffle_epi32(keys, 1), 1), set(keys, 0));
}

// The lanes whose octant set holds octant `cur`.
template <int K>
inline LaneSet lanesWith(const __m128i (&visit)[K], int cur) {
    const __m128i count = _mm_cvtsi32_si128(31 - cur);
    return lanesWhere<K>([&](int k) { return _mm_castsi128_ps(_mm_sll_epi32(visit[k], count)); });
}

// The union of the lanes' octant sets.
template <int K>
inline uint32_t anyOctant(const __m128i (&visit)[K]) {
    __m128i any = visit[0];
    for (int k = 1; k < K; ++k) any = _mm_or_si128(any, visit[k]);
    any = _mm_or_si128(any, _mm_shuffle_epi32(any, _MM_SHUFFLE(1, 0, 3, 2)));
    any = _mm_or_si128(any, _mm_shuffle_epi32(any, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(any));
}

}  // namespace bundle
