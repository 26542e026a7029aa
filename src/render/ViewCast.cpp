#include "render/ViewCast.h"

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

void castBriefingView(FrameImage& image, const OctreeNode* briefingRoot, Vec3 right, Vec3 up,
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
                hit = castRay(briefingRoot, 0.251f, 0.251f, oz, dx, dy, dz);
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
    const OctreeNode* world;
    CameraFrame camera;
    float pingGlow;
    uint8_t flash;            // flashing grey of this frame
    const uint8_t* jitter;    // two remainders mod 100 per pixel, in cast order
};

// Columns go to the workers in strips of this many, dealt round-robin, so a
// costly part of the view is shared out rather than landing on one worker.
constexpr int stripWidth = 8;

// Casts the strips `worker`, `worker + workers`, ... Per-pixel state is
// local, so workers on disjoint columns produce exactly the pixels of a
// single-threaded cast.
void castFlightStrips(const FlightFrame& f, int worker, int workers) {
    FrameImage& image = *f.image;
    const Vec3 pos = f.camera.pos, right = f.camera.right, up = f.camera.up, view = f.camera.view;
    const bool glowing = f.pingGlow > 0.05f;
    for (int x = 0; x < FrameImage::width; ++x) {
        if ((x / stripWidth) % workers != worker) continue;
        const uint8_t* j = f.jitter + static_cast<size_t>(x) * FrameImage::height * 2;
        for (int y = 0; y < FrameImage::height; ++y, j += 2) {
            uint8_t* p = image.texel(x, y);
            const float sx = 2.0f * ((static_cast<float>(x) - static_cast<float>(j[0]) / 99.0f) /
                                         320.0f - 0.5001f);
            const float sy = 2.0f * ((static_cast<float>(y) - static_cast<float>(j[1]) / 99.0f) /
                                         240.0f - 0.5001f);
            const float w = 0.5f - sx * sx - sy * sy;

            float r;
            if (w <= 0.0f) {
                // Outside the round window. r = w (not its root) feeds the glow,
                // where 1 - r is then 1 or more.
                writeTexel(p, 0, 0, 0, 0);
                r = w;
            } else {
                r = std::sqrt(w);
                const float dx = sx * right.x + sy * up.x + r * view.x;
                const float dy = sx * right.y + sy * up.y + r * view.y;
                const float dz = sx * right.z + sy * up.z + r * view.z;
                const VoxelColor* hit = castRay(f.world, pos.x, pos.y, pos.z, dx, dy, dz);
                if (hit == nullptr) {
                    writeTexel(p, 0, 6, 16, 255);
                } else if (hit->flag == flagData) {
                    writeTexel(p, f.flash, f.flash, f.flash, 255);
                } else {
                    copyRecord(p, *hit);
                }
            }

            if (glowing) {
                const float g = p[1];
                const float gain = std::min((1.0f - r) * f.pingGlow, (255.0f - g) / 255.0f);
                p[1] = static_cast<uint8_t>(static_cast<int>(g + 255.0f * gain));
            }
        }
    }
}

}  // namespace

FlightCastWork::FlightCastWork(int threads)
    : threads(threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))),
      jitter(static_cast<size_t>(FrameImage::width) * FrameImage::height * 2) {}

void castFlightView(FlightCastWork& work, FrameImage& image, const OctreeNode* world,
                    const CameraFrame& camera, float pingGlow, double simulatedClock) {
    // Phase 1, on this thread: the frame's jitter words, drawn from the shared
    // stream in pixel order (column by column), two per pixel. Only the
    // remainders are kept.
    for (uint8_t& j : work.jitter) j = static_cast<uint8_t>(mtRand.next() % 100u);

    // Phase 2: the rays, on strips of columns shared among the workers.
    FlightFrame frame{&image, world, camera, pingGlow, flashLevel(simulatedClock),
                      work.jitter.data()};
    const int workers = std::min(work.threads, FrameImage::width / stripWidth);
    work.crew.run(
        [](void* context, int worker, int workers) {
            castFlightStrips(*static_cast<FlightFrame*>(context), worker, workers);
        },
        &frame, workers);
}
