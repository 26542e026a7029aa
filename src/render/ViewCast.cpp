#include "render/ViewCast.h"

#include <emmintrin.h>  // SSE2, part of every x86-64

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "render/CastCrew.h"
#include "world/MTRand.h"
#include "world/Traversal.h"

namespace {

void writeTexel(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

void copyRecord(uint8_t* p, const VoxelColor& c) { writeTexel(p, c.r, c.g, c.b, c.flag); }

// c + n, saturating at 255 (never wrapping).
uint8_t addGrain(uint8_t c, int n) { return static_cast<uint8_t>(c + std::min(n, 255 - c)); }

}  // namespace

uint8_t flashLevel(double seconds) {
    const int level = static_cast<int>(128.0 * std::sin(4.0 * seconds) + 128.0);
    return static_cast<uint8_t>(level > 255 ? 255 : level);
}

void castBriefingView(FrameImage& image, const Octree* briefing, Vec3 right, Vec3 up,
                      const ClockReader& clock) {
    for (int x = 0; x < FrameImage::width; ++x) {
        for (int y = 0; y < FrameImage::height; ++y) {
            uint8_t* p = image.texel(x, y);
            const uint32_t j1 = mtRand.next() % 100u;
            const float sx = ((static_cast<float>(x) - static_cast<float>(j1) / 100.0f) / 320.0f -
                              0.5001f) * 3.0f;
            const uint32_t j2 = mtRand.next() % 100u;
            const float sy = ((static_cast<float>(y) - static_cast<float>(j2) / 100.0f) / 240.0f -
                              0.5001f) * 3.0f;
            const float w = 0.5f - sx * sx - sy * sy;
            // Drawn for every pixel, blanked or not, to keep the stream's order.
            const uint32_t k = mtRand.next();

            // Outside the rounded-square window: transparent, no grain.
            if (0.66f * std::max(std::fabs(sx), std::fabs(sy)) - 0.33f * w >= 0.5f) {
                writeTexel(p, 0, 0, 0, 0);
                continue;
            }

            const VoxelColor* hit = nullptr;
            // In the ring outside the disc (w < 0) no ray is cast: a miss.
            if (!(w < 0.0f)) {
                const float r = std::sqrt(w);
                const double t = clock();
                const float oz = static_cast<float>(std::sin(t) - 1.5);
                const float dx = sx * right.x + sy * up.x + r * 0.0f;
                const float dy = sx * right.y + sy * up.y + r * 0.0f;
                const float dz = sx * right.z + sy * up.z + r * 1.0f;
                hit = castRay(*briefing, 0.251f, 0.251f, oz, dx, dy, dz);
            }

            if (hit == nullptr) {
                writeTexel(p, 0, 0, 0, 255);
            } else if (hit->flag == flagData) {
                // Each channel reads the clock anew.
                const uint8_t r = flashLevel(clock());
                const uint8_t g = flashLevel(clock());
                const uint8_t b = flashLevel(clock());
                writeTexel(p, r, g, b, 255);
            } else {
                copyRecord(p, *hit);
            }

            const int n = static_cast<int>((k % 100u) / 5u);
            p[0] = addGrain(p[0], n);
            p[1] = addGrain(p[1], n);
            p[2] = addGrain(p[2], n);
        }
    }
}

namespace {

// Everything one flight-cast worker reads; shared read-only between workers.
struct FlightFrame {
    FrameImage* image;
    const Octree* world;
    CameraFrame camera;
    float pingGlow;
    uint8_t flash;  // flashing grey of this frame
};

// Columns go to the workers in strips of this many, taken in turn as the
// words for them are drawn, so a costly part of the view is shared out.
constexpr int stripWidth = 8;
constexpr int stripCount = FrameImage::width / stripWidth;
constexpr size_t stripWords = size_t(stripWidth) * FrameImage::height * 2;

// The pixels whose rays are walked together: blocks of 4 columns (2 for
// fewer than 8 rays) by as many rows as that leaves.
constexpr int blockColumns = bundleRays >= 8 ? 4 : 2;
constexpr int blockRows = bundleRays / blockColumns;
static_assert(stripWidth % blockColumns == 0 && FrameImage::height % blockRows == 0, "whole blocks");

// A strip's jitter remainders, two per pixel in pixel order: the stream's
// next words mod 100, taken a block of the generator at a time (the loop
// over a block vectorises); exactly as many words as drawn one by one.
void drawStripJitter(uint8_t* jitter, int strip) {
    uint8_t* j = jitter + static_cast<size_t>(strip) * stripWords;
    size_t left = stripWords;
    while (left > 0) {
        int available;
        const uint32_t* words = MTRand_int32::upcoming(available);
        const int take = static_cast<int>(std::min<size_t>(left, static_cast<size_t>(available)));
        for (int k = 0; k < take; ++k) j[k] = static_cast<uint8_t>(words[k] % 100u);
        MTRand_int32::skip(take);
        j += take;
        left -= static_cast<size_t>(take);
    }
}

// Waits for the drawing thread to publish strip `strip`'s words. It is never
// more than a strip or so ahead, so spinning briefly is the common case.
void awaitStrip(const std::atomic<int>& drawn, int strip) {
    for (int spins = 0; drawn.load(std::memory_order_acquire) <= strip; ++spins) {
        if (spins > 64) std::this_thread::yield();
    }
}

// Casts one strip of columns, in blocks of pixels whose rays are walked
// together. Per-pixel state is local, so strips cast on any thread in any
// order give exactly the pixels of a single-threaded cast.
void castStrip(const FlightFrame& f, const FlightCastWork& work, int strip) {
    FrameImage& image = *f.image;
    const Vec3 pos = f.camera.pos, right = f.camera.right, up = f.camera.up, view = f.camera.view;
    const bool glowing = f.pingGlow > 0.05f;
    const Octree& world = *f.world;
    for (int x0 = strip * stripWidth; x0 < (strip + 1) * stripWidth; x0 += blockColumns) {
        // Rows no jitter brings inside the window are blank; only the glow
        // (which reads each pixel's w) needs them worked out one by one.
        const int from = glowing ? 0 : work.blockRowsFrom[x0 / blockColumns];
        const int to = glowing ? FrameImage::height : work.blockRowsTo[x0 / blockColumns];
        for (int y = 0; y < FrameImage::height; ++y) {
            if (y == from) y = to;
            if (y == FrameImage::height) break;
            for (int x = x0; x < x0 + blockColumns; ++x) writeTexel(image.texel(x, y), 0, 0, 0, 0);
        }
        for (int y0 = from; y0 < to; y0 += blockRows) {
            // The block's pixels as lanes, lane l at (x0 + l % blockColumns,
            // y0 + l / blockColumns); the lane operations are the float
            // operations of one pixel.
            alignas(16) float sxs[bundleRays], sys[bundleRays], r[bundleRays];
            for (int l = 0; l < bundleRays; ++l) {
                const int x = x0 + l % blockColumns, y = y0 + l / blockColumns;
                const uint8_t* j = &work.jitter[(static_cast<size_t>(x) * FrameImage::height + y) * 2];
                sxs[l] = work.columnSx[static_cast<size_t>(x) * 100 + j[0]];
                sys[l] = work.rowSy[static_cast<size_t>(y) * 100 + j[1]];
            }
            RayBundle rays;
            uint32_t lanes = 0;
            for (int k = 0; k < bundleRays; k += 4) {
                const __m128 sx = _mm_load_ps(sxs + k), sy = _mm_load_ps(sys + k);
                const __m128 w = _mm_sub_ps(_mm_sub_ps(_mm_set1_ps(0.5f), _mm_mul_ps(sx, sx)), _mm_mul_ps(sy, sy));
                // Outside the round window (w <= 0) no ray is cast and r = w
                // (not its root) feeds the glow, where 1 - r is then 1 or more.
                const __m128 outside = _mm_cmple_ps(w, _mm_setzero_ps());
                lanes |= static_cast<uint32_t>(~_mm_movemask_ps(outside) & 15) << k;
                const __m128 root = _mm_sqrt_ps(w);
                _mm_store_ps(r + k, _mm_or_ps(_mm_and_ps(outside, w), _mm_andnot_ps(outside, root)));
                auto along = [&](float a, float b, float c) {
                    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(sx, _mm_set1_ps(a)), _mm_mul_ps(sy, _mm_set1_ps(b))),
                                      _mm_mul_ps(root, _mm_set1_ps(c)));
                };
                _mm_storeu_ps(rays.dx + k, along(right.x, up.x, view.x));
                _mm_storeu_ps(rays.dy + k, along(right.y, up.y, view.y));
                _mm_storeu_ps(rays.dz + k, along(right.z, up.z, view.z));
            }
            const VoxelColor* hits[bundleRays] = {};
            if (lanes != 0) castRayBundle(world, pos, rays, lanes, hits);
            for (int l = 0; l < bundleRays; ++l) {
                uint8_t* p = image.texel(x0 + l % blockColumns, y0 + l / blockColumns);
                if (!(lanes >> l & 1)) {
                    writeTexel(p, 0, 0, 0, 0);
                } else if (hits[l] == nullptr) {
                    writeTexel(p, 0, 6, 16, 255);
                } else if (hits[l]->flag == flagData) {
                    writeTexel(p, f.flash, f.flash, f.flash, 255);
                } else {
                    copyRecord(p, *hits[l]);
                }
                if (glowing) {
                    const float g = p[1];
                    const float gain = std::min((1.0f - r[l]) * f.pingGlow, (255.0f - g) / 255.0f);
                    p[1] = static_cast<uint8_t>(static_cast<int>(g + 255.0f * gain));
                }
            }
        }
    }
}

struct FlightJob {
    const FlightFrame* frame;
    FlightCastWork* work;
};

// Worker 0 (the calling thread) draws every strip's words in order, then
// joins the others in casting whatever strips are left; it would cast them
// all if no other worker joined.
void runFlightWorker(void* context, int worker, int) {
    const FlightJob& job = *static_cast<FlightJob*>(context);
    FlightCastWork& work = *job.work;
    if (worker == 0) {
        for (int s = 0; s < stripCount; ++s) {
            drawStripJitter(work.jitter.data(), s);
            work.stripsDrawn.store(s + 1, std::memory_order_release);
        }
    }
    for (;;) {
        const int s = work.nextStrip.fetch_add(1, std::memory_order_relaxed);
        if (s >= stripCount) return;
        awaitStrip(work.stripsDrawn, s);
        castStrip(*job.frame, work, s);
    }
}

}  // namespace

FlightCastWork::FlightCastWork(int threads)
    : threads(threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))),
      jitter(static_cast<size_t>(FrameImage::width) * FrameImage::height * 2),
      columnSx(static_cast<size_t>(FrameImage::width) * 100),
      rowSy(static_cast<size_t>(FrameImage::height) * 100) {
    // The screen coordinates as the cast would compute them from a pixel's
    // index and remainder, once for every pair (the same float operations).
    for (int x = 0; x < FrameImage::width; ++x) {
        for (int j = 0; j < 100; ++j) {
            columnSx[static_cast<size_t>(x) * 100 + j] =
                2.0f * ((static_cast<float>(x) - static_cast<float>(j) / 99.0f) / 320.0f - 0.5001f);
        }
    }
    for (int y = 0; y < FrameImage::height; ++y) {
        for (int j = 0; j < 100; ++j) {
            rowSy[static_cast<size_t>(y) * 100 + j] =
                2.0f * ((static_cast<float>(y) - static_cast<float>(j) / 99.0f) / 240.0f - 0.5001f);
        }
    }
    // Rounding is monotone, so a pixel's w = 0.5 - sx^2 - sy^2 (in that
    // float order) is largest at its smallest sx^2 and sy^2 over the
    // jitters: if that is still <= 0, no jitter brings the pixel inside.
    auto smallestSquare = [](const float* s) {
        float least = s[0] * s[0];
        for (int j = 1; j < 100; ++j) least = std::min(least, s[j] * s[j]);
        return least;
    };
    std::vector<float> rowSquare(FrameImage::height);
    for (int y = 0; y < FrameImage::height; ++y) rowSquare[y] = smallestSquare(&rowSy[static_cast<size_t>(y) * 100]);
    for (int x0 = 0; x0 < FrameImage::width; x0 += blockColumns) {
        float sx2 = smallestSquare(&columnSx[static_cast<size_t>(x0) * 100]);
        for (int x = x0 + 1; x < x0 + blockColumns; ++x) {
            sx2 = std::min(sx2, smallestSquare(&columnSx[static_cast<size_t>(x) * 100]));
        }
        int from = FrameImage::height, to = 0;
        for (int y = 0; y < FrameImage::height; ++y) {
            if (!(0.5f - sx2 - rowSquare[y] <= 0.0f)) {
                from = std::min(from, y);
                to = y + 1;
            }
        }
        if (from >= to) from = to = 0;
        blockRowsFrom.push_back(from / blockRows * blockRows);
        blockRowsTo.push_back((to + blockRows - 1) / blockRows * blockRows);
    }
}

void castFlightView(FlightCastWork& work, FrameImage& image, const Octree* world,
                    const CameraFrame& camera, float pingGlow, double simulatedClock) {
    const FlightFrame frame{&image, world, camera, pingGlow, flashLevel(simulatedClock)};
    FlightJob job{&frame, &work};
    work.stripsDrawn.store(0, std::memory_order_relaxed);
    work.nextStrip.store(0, std::memory_order_relaxed);
    // Starting the round publishes the reset counters to the workers.
    work.crew.share(runFlightWorker, &job, std::min(work.threads, stripCount));
}
