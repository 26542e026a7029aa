// BundleLanesAvx512: the sixteen-lane kind of the bundle walk, on AVX-512F.
// Included only by RayBundleAvx512.cpp, after its other includes and under
// its target switch; the walk takes this kind only where the processor has
// AVX-512F (see castRayBundle).
//
// The same operations as Lanes4 (BundleLanes.h), lane for lane, except that
// a lane mask is a mask register (a bit per lane) rather than a vector.
#pragma once

#include <immintrin.h>

#include "world/BundleLanes.h"
#include "world/BundleLanesAvx2.h"

namespace bundle {

struct Lanes16 {
    using F = __m512;
    using I = __m512i;
    using M = __mmask16;
    static constexpr int width = 16;
    static constexpr LaneSet all = 0xFFFF;
    // A node shared by eight lanes or fewer is walked on the half-width or
    // the quarter-width kind.
    static constexpr bool narrows = true;
    using Half = Lanes8;
    using Quarter = Lanes4;

    static F zero() { return _mm512_setzero_ps(); }
    static F set1(float v) { return _mm512_set1_ps(v); }
    static F load(const float* p) { return _mm512_loadu_ps(p); }
    static F add(F a, F b) { return _mm512_add_ps(a, b); }
    static F sub(F a, F b) { return _mm512_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm512_mul_ps(a, b); }
    static F div(F a, F b) { return _mm512_div_ps(a, b); }
    static M maskAnd(M a, M b) { return static_cast<M>(a & b); }
    static M maskOr(M a, M b) { return static_cast<M>(a | b); }
    static M maskAndNot(M a, M b) { return static_cast<M>(~a & b); }  // ~a & b
    static F bitXor(F a, F b) {
        return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
    }
    static M lt(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
    static M le(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_LE_OQ); }
    static M gt(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_GT_OQ); }
    static M ge(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_GE_OQ); }
    static M isNan(F a) { return _mm512_cmp_ps_mask(a, a, _CMP_UNORD_Q); }
    static F pick(F a, F b, M mask) { return _mm512_mask_blend_ps(mask, a, b); }
    static LaneSet lanes(M mask) { return static_cast<LaneSet>(mask); }
    static M laneMask(LaneSet bits) { return static_cast<M>(bits); }
    static M uniform(bool on) { return static_cast<M>(on ? 0xFFFF : 0); }

    static I set1i(int v) { return _mm512_set1_epi32(v); }
    static I shl3(I a) { return _mm512_slli_epi32(a, 3); }
    static I bitOr(I a, I b) { return _mm512_or_si512(a, b); }
    static I bitIf(M mask, int k) { return _mm512_maskz_mov_epi32(mask, _mm512_set1_epi32(1 << k)); }
    static I pickI(I a, I b, M mask) { return _mm512_mask_blend_epi32(mask, a, b); }
    static void store(uint32_t* out, I v) { _mm512_storeu_si512(out, v); }
    // The values of the lanes in `lanes` (no more than the narrower kind
    // has), packed in order into the narrower kind's vector.
    static __m128 pack(F v, LaneSet lanes, Lanes4) {
        return _mm512_castps512_ps128(_mm512_maskz_compress_ps(static_cast<M>(lanes), v));
    }
    static __m256 pack(F v, LaneSet lanes, Lanes8) {
        return _mm512_castps512_ps256(_mm512_maskz_compress_ps(static_cast<M>(lanes), v));
    }

    // As Lanes8: a gather of the word at each lane's byte of the path table,
    // its low byte kept (the table is padded for the last entries); lanes
    // outside `lanes` are not read and come out 0.
    static I visitSets(I keys, LaneSet lanes, uint32_t keep) {
        const I words = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), static_cast<M>(lanes), keys,
                                                    &walk::pathSets.set[0][0], 1);
        return _mm512_and_si512(words, _mm512_set1_epi32(static_cast<int>(keep & 0xFFu)));
    }
    static LaneSet lanesWith(I visit, int cur) { return _mm512_test_epi32_mask(visit, _mm512_set1_epi32(1 << cur)); }
    static uint32_t anyOctant(I visit) { return static_cast<uint32_t>(_mm512_reduce_or_epi32(visit)); }
};

}  // namespace bundle
