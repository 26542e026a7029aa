// FlightBlocks: the flight cast's work on one block of pixels, the pixels
// whose rays the traversal walks together: their screen coordinates from
// the jitter and the tables, their rays, the one call into the traversal,
// and their texels. Internal to the flight cast (FlightCast.cpp, which owns
// the frames, strips and threads); every function is meant to be inlined
// into the cast's loops, once for SSE2 and once for AVX2.
#pragma once

#include <emmintrin.h>  // SSE2, part of every x86-64

#include <cstdint>
#include <cstring>

#include "flight/Flight.h"
#include "render/FrameImage.h"
#include "render/ViewCast.h"
#include "world/Octree.h"
#include "world/Traversal.h"

namespace flightblocks {

// Texels as 32-bit words: red in the low byte, alpha in the high byte (the
// byte order of x86-64, the game's only target).
inline uint32_t loadTexel(const void* p) {
    uint32_t t;
    std::memcpy(&t, p, 4);
    return t;
}

// What a lane shows before its hit is known: a pixel outside the window is
// transparent black; a ray that meets nothing shows the very dark blue.
constexpr VoxelColor transparentRecord{0, 0, 0, 0};
constexpr VoxelColor backgroundRecord{0, 6, 16, 255};
// Under a glow of 1 or more, every pixel outside the window is full green:
// there 1 - w >= 1, so the gain (1 - w) * glow reaches its cap of 1.
constexpr uint32_t fullGlowTexel = 255u << 8;

// Everything one flight-cast worker reads; shared read-only between workers.
struct FlightFrame {
    FrameImage* image;
    const Octree* world;
    CameraFrame camera;
    float pingGlow;
    uint32_t flashTexel;  // the flashing grey of this frame, opaque
    bool glowing;         // pingGlow > 0.05: the glow is drawn
    // The glow is below 1, so it shows the w of every pixel outside the
    // window: all rows are worked out, not only those the window can reach.
    bool everyRow;
    bool wide;  // the processor has AVX2
};

// The pixels whose rays are walked together: the traversal's bundle is a
// block of 4 columns by as many rows, lane = 4 * row + column.
constexpr int blockColumns = 4;
constexpr int blockRows = bundleRays / blockColumns;
static_assert(bundleRays % 4 == 0, "lanes go four to a vector, a row of the block each");

// The one place the traversal is called: the block's rays whose bit is set
// in `lanes`; hits of the other lanes are left as they are.
inline void castBlockRays(const Octree& world, Vec3 origin, const RayBundle& rays, uint32_t lanes,
                   const VoxelColor* hits[bundleRays]) {
    if (lanes != 0) castRayBundle(world, origin, rays, lanes, hits);
}

// A block of pixels on its way through the cast: lane l is the pixel at
// (x0 + l % blockColumns, y0 + l / blockColumns); the lane operations are
// the float operations of one pixel.
struct Block {
    RayBundle rays;
    uint32_t lanes;                   // pixels inside the round window
    __m128 r[bundleRays / 4];         // the root of w inside the window, w outside
    const VoxelColor* hits[bundleRays];
};

// Where a block's look-ups start: its first pixel's remainders, its first
// column's sx table and its first row's sy table. Plain pointers taken once
// per block, so lanes differ only by constant offsets.
struct Lookups {
    const uint8_t* jitter;
    const float* sx;
    const float* sy;
};
inline __attribute__((always_inline)) Lookups lookups(const FlightCastWork& work, int x0, int y0) {
    return {work.jitter.data() + (static_cast<size_t>(x0) * FrameImage::height + y0) * 2,
            work.columnSx.data() + static_cast<size_t>(x0) * 100, work.rowSy.data() + static_cast<size_t>(y0) * 100};
}

// The screen coordinates of lane l of a block, from the pixel's remainders
// and the tables.
inline __attribute__((always_inline)) float sxOf(const Lookups& at, int l) {
    const int c = l % blockColumns, r = l / blockColumns;
    return at.sx[c * 100 + at.jitter[(c * FrameImage::height + r) * 2]];
}
inline __attribute__((always_inline)) float syOf(const Lookups& at, int l) {
    const int c = l % blockColumns, r = l / blockColumns;
    return at.sy[r * 100 + at.jitter[(c * FrameImage::height + r) * 2 + 1]];
}

// The block's screen coordinates, w and ray directions. The lane values are
// gathered straight into registers: four scalar stores read back as one
// vector would stall on store forwarding.
inline __attribute__((always_inline)) void aimBlock(const FlightFrame& f, const FlightCastWork& work,
                                                    int x0, int y0, Block& b) {
    const Vec3 right = f.camera.right, up = f.camera.up, view = f.camera.view;
    const Lookups at = lookups(work, x0, y0);
    b.lanes = 0;
    for (int k = 0; k < bundleRays; k += 4) {
        const __m128 sx = _mm_setr_ps(sxOf(at, k), sxOf(at, k + 1), sxOf(at, k + 2), sxOf(at, k + 3));
        const __m128 sy = _mm_setr_ps(syOf(at, k), syOf(at, k + 1), syOf(at, k + 2), syOf(at, k + 3));
        const __m128 w = _mm_sub_ps(_mm_sub_ps(_mm_set1_ps(0.5f), _mm_mul_ps(sx, sx)), _mm_mul_ps(sy, sy));
        // Outside the round window (w <= 0) no ray is cast and r = w (not
        // its root) feeds the glow, where 1 - r is then 1 or more.
        const __m128 outside = _mm_cmple_ps(w, _mm_setzero_ps());
        b.lanes |= static_cast<uint32_t>(~_mm_movemask_ps(outside) & 15) << k;
        const __m128 root = _mm_sqrt_ps(w);
        b.r[k / 4] = _mm_or_ps(_mm_and_ps(outside, w), _mm_andnot_ps(outside, root));
        auto along = [&](float a, float c, float d) {
            return _mm_add_ps(_mm_add_ps(_mm_mul_ps(sx, _mm_set1_ps(a)), _mm_mul_ps(sy, _mm_set1_ps(c))),
                              _mm_mul_ps(root, _mm_set1_ps(d)));
        };
        _mm_storeu_ps(b.rays.dx + k, along(right.x, up.x, view.x));
        _mm_storeu_ps(b.rays.dy + k, along(right.y, up.y, view.y));
        _mm_storeu_ps(b.rays.dz + k, along(right.z, up.z, view.z));
    }
    for (const VoxelColor*& h : b.hits) h = &transparentRecord;
}

// The glow on four texels: green += 255 gain, gain = min((1 - r) glow,
// (255 - green) / 255), the float operations of one pixel lane by lane.
inline __attribute__((always_inline)) __m128i addGlow(__m128i t, __m128 r, float glow) {
    const __m128 g = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(t, 8), _mm_set1_epi32(255)));
    const __m128 headroom = _mm_div_ps(_mm_sub_ps(_mm_set1_ps(255.0f), g), _mm_set1_ps(255.0f));
    const __m128 boost = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), r), _mm_set1_ps(glow));
    const __m128 gain = _mm_min_ps(headroom, boost);  // std::min: the first unless the second is less
    const __m128i green = _mm_cvttps_epi32(_mm_add_ps(g, _mm_mul_ps(_mm_set1_ps(255.0f), gain)));
    return _mm_or_si128(_mm_andnot_si128(_mm_set1_epi32(0xFF00), t),
                        _mm_slli_epi32(_mm_and_si128(green, _mm_set1_epi32(255)), 8));
}

// The image's texel (x, y) from its first; kept in a local, since every
// byte stored could otherwise be the image's own pointer, read anew.
inline uint8_t* texelAt(uint8_t* image, int x, int y) {
    return image + (static_cast<size_t>(y) * FrameImage::side + x) * 4;
}

// A block's texels, lane by lane, into the image from its first texel on.
inline __attribute__((always_inline)) void storeBlock(uint8_t* at, const uint32_t* texels) {
    for (int row = 0; row < blockRows; ++row) {
        std::memcpy(at + row * FrameImage::side * 4, texels + row * blockColumns, 4 * blockColumns);
    }
}

// The block's texels from its hits: the record, the background or
// transparent black, data voxels flashing, then the glow.
inline __attribute__((always_inline)) void shadeBlock(const FlightFrame& f, const Block& b, uint8_t* at) {
    auto texelOf = [&](int l) {
        return static_cast<int>(loadTexel(b.hits[l] != nullptr ? b.hits[l] : &backgroundRecord));
    };
    alignas(16) uint32_t texels[bundleRays];
    for (int k = 0; k < bundleRays; k += 4) {
        __m128i t = _mm_setr_epi32(texelOf(k), texelOf(k + 1), texelOf(k + 2), texelOf(k + 3));
        // A data voxel flashes: its flag (alpha) picks the frame's grey.
        const __m128i data = _mm_cmpeq_epi32(_mm_srli_epi32(t, 24), _mm_set1_epi32(flagData));
        t = _mm_or_si128(_mm_andnot_si128(data, t), _mm_and_si128(data, _mm_set1_epi32(static_cast<int>(f.flashTexel))));
        if (f.glowing) t = addGlow(t, b.r[k / 4], f.pingGlow);
        _mm_store_si128(reinterpret_cast<__m128i*>(texels + k), t);
    }
    storeBlock(at, texels);
}

// A block no jitter brings inside the window, under a glow below 1: its
// pixels are transparent black with the glow of their w.
inline __attribute__((always_inline)) void glowBlock(const FlightFrame& f, const FlightCastWork& work, int x0,
                                                     int y0, uint8_t* to) {
    const Lookups at = lookups(work, x0, y0);
    alignas(16) uint32_t texels[bundleRays];
    for (int k = 0; k < bundleRays; k += 4) {
        const __m128 sx = _mm_setr_ps(sxOf(at, k), sxOf(at, k + 1), sxOf(at, k + 2), sxOf(at, k + 3));
        const __m128 sy = _mm_setr_ps(syOf(at, k), syOf(at, k + 1), syOf(at, k + 2), syOf(at, k + 3));
        const __m128 w = _mm_sub_ps(_mm_sub_ps(_mm_set1_ps(0.5f), _mm_mul_ps(sx, sx)), _mm_mul_ps(sy, sy));
        _mm_store_si128(reinterpret_cast<__m128i*>(texels + k), addGlow(_mm_setzero_si128(), w, f.pingGlow));
    }
    storeBlock(to, texels);
}

}  // namespace flightblocks
