// BundleLanes: the lane kinds of the bundle walk (BundleWalk.h), one ray per
// lane. Internal to the world floor.
//
// A lane kind is a record of static operations on one vector of `width`
// lanes: `F` holds a float per lane, `I` a 32-bit integer per lane. Every
// float operation is the IEEE single operation the one-ray code uses, and
// compares are ordered (false on NaN), so each lane computes exactly what
// its ray would alone, on any kind. A LaneSet has bit i for lane i.
//
// `Lanes4` is SSE2, part of every x86-64. The eight-lane AVX2 kind and the
// sixteen-lane AVX-512F kind are in BundleLanesAvx2.h and BundleLanesAvx512.h,
// each compiled in a file of its own and called only where the processor
// has its instructions.
#pragma once

#include <emmintrin.h>  // SSE2

#include <cstdint>

#include "world/Octree.h"
#include "world/Vec3.h"
#include "world/WalkTables.h"

namespace bundle {

using LaneSet = uint32_t;

struct Lanes4 {
    using F = __m128;
    using I = __m128i;
    using M = __m128;  // a lane mask: all ones or all zeros per lane
    static constexpr int width = 4;
    static constexpr LaneSet all = 15;
    static constexpr bool narrows = false;  // the narrowest kind

    static F zero() { return _mm_setzero_ps(); }
    static F set1(float v) { return _mm_set1_ps(v); }
    static F load(const float* p) { return _mm_loadu_ps(p); }
    static F add(F a, F b) { return _mm_add_ps(a, b); }
    static F sub(F a, F b) { return _mm_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm_mul_ps(a, b); }
    static F div(F a, F b) { return _mm_div_ps(a, b); }
    static M maskAnd(M a, M b) { return _mm_and_ps(a, b); }
    static M maskOr(M a, M b) { return _mm_or_ps(a, b); }
    static M maskAndNot(M a, M b) { return _mm_andnot_ps(a, b); }  // ~a & b
    static F bitXor(F a, F b) { return _mm_xor_ps(a, b); }
    static M lt(F a, F b) { return _mm_cmplt_ps(a, b); }
    static M le(F a, F b) { return _mm_cmple_ps(a, b); }
    static M gt(F a, F b) { return _mm_cmpgt_ps(a, b); }
    static M ge(F a, F b) { return _mm_cmpge_ps(a, b); }
    static M isNan(F a) { return _mm_cmpunord_ps(a, a); }
    // b in the lanes where `mask` is all ones, a where it is all zeros.
    static F pick(F a, F b, M mask) { return _mm_or_ps(_mm_and_ps(mask, b), _mm_andnot_ps(mask, a)); }
    static LaneSet lanes(M mask) { return static_cast<LaneSet>(_mm_movemask_ps(mask)); }
    // All ones in the lanes whose bit is set in `bits`.
    static M laneMask(LaneSet bits) {
        const I bit = _mm_set_epi32(8, 4, 2, 1);
        return _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(static_cast<int>(bits)), bit), bit));
    }
    static M uniform(bool on) { return _mm_castsi128_ps(_mm_set1_epi32(on ? -1 : 0)); }

    static I set1i(int v) { return _mm_set1_epi32(v); }
    static I shl3(I a) { return _mm_slli_epi32(a, 3); }
    static I bitOr(I a, I b) { return _mm_or_si128(a, b); }
    // 1 << k in the lanes where `mask` is all ones, else 0.
    static I bitIf(M mask, int k) { return _mm_and_si128(_mm_castps_si128(mask), _mm_set1_epi32(1 << k)); }
    static I pickI(I a, I b, M mask) {
        const I m = _mm_castps_si128(mask);
        return _mm_or_si128(_mm_and_si128(m, b), _mm_andnot_si128(m, a));
    }
    static void store(uint32_t* out, I v) { _mm_storeu_si128(reinterpret_cast<I*>(out), v); }

    // Per lane in `lanes`: pathSets' entry at key (12 comparison bits << 3 |
    // start octant) restricted to `keep`; 0 in the other lanes.
    static I visitSets(I keys, LaneSet lanes, uint32_t keep) {
        const auto set = [&](I lane, int l) {
            const int key = _mm_cvtsi128_si32(lane);
            return static_cast<int>(walk::pathSets.set[key >> 3][key & 7] & keep & (0u - (lanes >> l & 1)));
        };
        return _mm_set_epi32(set(_mm_shuffle_epi32(keys, 3), 3), set(_mm_shuffle_epi32(keys, 2), 2),
                             set(_mm_shuffle_epi32(keys, 1), 1), set(keys, 0));
    }
    // The lanes whose octant set holds octant `cur`.
    static LaneSet lanesWith(I visit, int cur) {
        return lanes(_mm_castsi128_ps(_mm_sll_epi32(visit, _mm_cvtsi32_si128(31 - cur))));
    }
    // The union of the lanes' octant sets.
    static uint32_t anyOctant(I visit) {
        I any = _mm_or_si128(visit, _mm_shuffle_epi32(visit, _MM_SHUFFLE(1, 0, 3, 2)));
        any = _mm_or_si128(any, _mm_shuffle_epi32(any, _MM_SHUFFLE(2, 3, 0, 1)));
        return static_cast<uint32_t>(_mm_cvtsi128_si32(any));
    }
};

// The eight-lane AVX2 walk (RayBundleAvx2.cpp) and the sixteen-lane
// AVX-512F walk (RayBundleAvx512.cpp): castLanes on Lanes8 and Lanes16. Call
// each only where the processor has its instructions.
void castLanesAvx2(const Octree& tree, Vec3 origin, const float* dx, const float* dy, const float* dz,
                   LaneSet lanes, const VoxelColor** hits);
void castLanesAvx512(const Octree& tree, Vec3 origin, const float* dx, const float* dy, const float* dz,
                     LaneSet lanes, const VoxelColor** hits);

}  // namespace bundle
