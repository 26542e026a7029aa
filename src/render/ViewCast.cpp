/*
 * Casts the briefing view pixel by pixel, and gives the flash level the flight cast also uses.
 * Each pixel draws three words from the shared generator: two jitter remainders that shift sx and
 * sy, then a grain word that is drawn even when the pixel is blanked. Pixels outside the
 * rounded-square window become transparent. Inside it, pixels in the disc cast a ray, and those in
 * the ring miss. Data voxels flash grey, and other hits copy their record. Grain is added last.
 */
#include "render/ViewCast.h"

#include <algorithm>
#include <cmath>

#include "world/MTRand.h"
#include "world/Traversal.h"

namespace {

void writeTexel(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

// The record's flag byte becomes the texel's alpha.
void copyRecord(uint8_t* p, const VoxelColor& c) { writeTexel(p, c.r, c.g, c.b, c.flag); }

// c + n, saturating at 255 (never wrapping).
uint8_t addGrain(uint8_t c, int n) { return static_cast<uint8_t>(c + std::min(n, 255 - c)); }

}  // namespace

uint8_t flashLevel(double seconds) {
    // For example, t = 0 gives 128, and the peak gives 256, which is clamped below.
    const int level = static_cast<int>(128.0 * std::sin(4.0 * seconds) + 128.0);
    return static_cast<uint8_t>(level > 255 ? 255 : level);
}

void castBriefingView(FrameImage& image, const Octree* briefing, Vec3 right, Vec3 up,
                      const ClockReader& clock) {
    for (int x = 0; x < FrameImage::width; ++x) {
        for (int y = 0; y < FrameImage::height; ++y) {
            uint8_t* p = image.texel(x, y);
            const uint32_t j1 = mtRand.next() % 100u;
            // The jitter moves the pixel back by j1/100 of a column. For example, x = 160 and j1 =
            // 0 give (0.5 - 0.5001) * 3 = -0.0003.
            const float sx = ((static_cast<float>(x) - static_cast<float>(j1) / 100.0f) / 320.0f -
                              0.5001f) * 3.0f;
            const uint32_t j2 = mtRand.next() % 100u;
            const float sy = ((static_cast<float>(y) - static_cast<float>(j2) / 100.0f) / 240.0f -
                              0.5001f) * 3.0f;
            // w is negative outside the disc sx^2 + sy^2 = 0.5.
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
                // This is read once per pixel, so the origin's z follows the clock through the
                // frame.
                const double t = clock();
                const float oz = static_cast<float>(std::sin(t) - 1.5);
                // The direction is sx along right, sy along up and r along the fixed forward (0,
                // 0, 1).
                const float dx = sx * right.x + sy * up.x + r * 0.0f;
                const float dy = sx * right.y + sy * up.y + r * 0.0f;
                const float dz = sx * right.z + sy * up.z + r * 1.0f;
                hit = castRay(*briefing, 0.251f, 0.251f, oz, dx, dy, dz);
            }

            if (hit == nullptr) {
                // A miss inside the window is opaque black, and still receives grain.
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

            // n = (k % 100) / 5 lies in 0..19. For example, k % 100 = 99 gives 19.
            const int n = static_cast<int>((k % 100u) / 5u);
            p[0] = addGrain(p[0], n);
            p[1] = addGrain(p[1], n);
            p[2] = addGrain(p[2], n);
        }
    }
}
