// BundleLanesAvx2: the eight-lane kind of the bundle walk, on AVX2. Included
// only by RayBundleAvx2.cpp, after its other includes and under its target
// switch, so nothing else is ever compiled for AVX2; the walk takes this
// kind only where the processor has AVX2 (see castRayBundle).
//
// The same operations as Lanes4 (BundleLanes.h), lane for lane; the octant
// sets are fetched by one gather from the path table instead of lane by lane.
#pragma once

#include <immintrin.h>

#include "world/BundleLanes.h"

namespace bundle {

struct Lanes8 {
    using F = __m256;
    using I = __m256i;
    using M = __m256;
    static constexpr int width = 8;
    static constexpr LaneSet all = 255;
    static constexpr bool narrows = false;  // packing lanes costs more than it saves here

    static F zero() { return _mm256_setzero_ps(); }
    static F set1(float v) { return _mm256_set1_ps(v); }
    static F load(const float* p) { return _mm256_loadu_ps(p); }
    static F add(F a, F b) { return _mm256_add_ps(a, b); }
    static F sub(F a, F b) { return _mm256_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm256_mul_ps(a, b); }
    static F div(F a, F b) { return _mm256_div_ps(a, b); }
    static M maskAnd(M a, M b) { return _mm256_and_ps(a, b); }
    static M maskOr(M a, M b) { return _mm256_or_ps(a, b); }
    static M maskAndNot(M a, M b) { return _mm256_andnot_ps(a, b); }  // ~a & b
    static F bitXor(F a, F b) { return _mm256_xor_ps(a, b); }
    static M lt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
    static M le(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
    static M gt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
    static M ge(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
    static M isNan(F a) { return _mm256_cmp_ps(a, a, _CMP_UNORD_Q); }
    // Masks are all ones or all zeros per lane, so the sign bit decides.
    static F pick(F a, F b, M mask) { return _mm256_blendv_ps(a, b, mask); }
    static LaneSet lanes(M mask) { return static_cast<LaneSet>(_mm256_movemask_ps(mask)); }
    static M laneMask(LaneSet bits) {
        const I bit = _mm256_set_epi32(128, 64, 32, 16, 8, 4, 2, 1);
        return _mm256_castsi256_ps(
            _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(static_cast<int>(bits)), bit), bit));
    }
    static M uniform(bool on) { return _mm256_castsi256_ps(_mm256_set1_epi32(on ? -1 : 0)); }

    static I set1i(int v) { return _mm256_set1_epi32(v); }
    static I shl3(I a) { return _mm256_slli_epi32(a, 3); }
    static I bitOr(I a, I b) { return _mm256_or_si256(a, b); }
    static I bitIf(M mask, int k) { return _mm256_and_si256(_mm256_castps_si256(mask), _mm256_set1_epi32(1 << k)); }
    static I pickI(I a, I b, M mask) {
        return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), mask));
    }
    static void store(uint32_t* out, I v) { _mm256_storeu_si256(reinterpret_cast<I*>(out), v); }

    // The path table is bytes, [key >> 3][key & 7] = byte `key`: a gather of
    // the 32-bit word at each lane's byte keeps its low byte. The word may
    // reach three bytes past the table's end, into `pathSets.pad`.
    static I visitSets(I keys, LaneSet lanes, uint32_t keep) {
        const I words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(&walk::pathSets.set[0][0]), keys, 1);
        const I on = _mm256_castps_si256(laneMask(lanes));
        return _mm256_and_si256(_mm256_and_si256(words, _mm256_set1_epi32(static_cast<int>(keep & 0xFFu))), on);
    }
    static LaneSet lanesWith(I visit, int cur) {
        return lanes(_mm256_castsi256_ps(_mm256_sll_epi32(visit, _mm_cvtsi32_si128(31 - cur))));
    }
    static uint32_t anyOctant(I visit) {
        __m128i any = _mm_or_si128(_mm256_castsi256_si128(visit), _mm256_extracti128_si256(visit, 1));
        any = _mm_or_si128(any, _mm_shuffle_epi32(any, _MM_SHUFFLE(1, 0, 3, 2)));
        any = _mm_or_si128(any, _mm_shuffle_epi32(any, _MM_SHUFFLE(2, 3, 0, 1)));
        return static_cast<uint32_t>(_mm_cvtsi128_si32(any));
    }
};

}  // namespace bundle
