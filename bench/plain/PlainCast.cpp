/*
 * Renders one flight view on a single thread, casting one jittered ray per texel through the plain
 * octree. Texels are visited column by column, and each draws two mtRand words before its ray, so
 * every jitter and the stream's state afterwards depend on this order. Texels outside a
 * screen-space disc stay transparent. Hits show their record's colour, data voxels a flash grey
 * and misses a fixed sky colour, and a ping glow then lifts green.
 */
#include "plain/PlainCast.h"

#include <algorithm>
#include <cmath>

#include "plain/PlainTraversal.h"
#include "render/ViewCast.h"
#include "world/MTRand.h"

namespace plain {

namespace {

void writeTexel(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

}  // namespace

void castFlightView(FrameImage& image, const OctreeNode* world, const CameraFrame& camera,
                    float pingGlow, double simulatedClock) {
    const Vec3 pos = camera.pos, right = camera.right, up = camera.up, view = camera.view;
    const uint8_t flash = flashLevel(simulatedClock);
    for (int x = 0; x < FrameImage::width; ++x) {
        for (int y = 0; y < FrameImage::height; ++y) {
            uint8_t* p = image.texel(x, y);
            // Both words are drawn even for texels outside the disc. Since j/99 spans 0 to 1, the
            // sample moves back by up to one texel.
            const uint32_t j1 = mtRand.next() % 100u;
            const float sx = 2.0f * ((static_cast<float>(x) - static_cast<float>(j1) / 99.0f) /
                                         320.0f - 0.5001f);
            const uint32_t j2 = mtRand.next() % 100u;
            const float sy = 2.0f * ((static_cast<float>(y) - static_cast<float>(j2) / 99.0f) /
                                         240.0f - 0.5001f);
            // w is positive only inside radius sqrt(0.5). For example, the centre texel gives sx
            // and sy near 0, w = 0.5 and a forward weight r of about 0.707, so the direction is
            // not unit length.
            const float w = 0.5f - sx * sx - sy * sy;

            float r;
            if (w <= 0.0f) {
                writeTexel(p, 0, 0, 0, 0);
                r = w;
            } else {
                r = std::sqrt(w);
                const float dx = sx * right.x + sy * up.x + r * view.x;
                const float dy = sx * right.y + sy * up.y + r * view.y;
                const float dz = sx * right.z + sy * up.z + r * view.z;
                const VoxelColor* hit = castRay(world, pos.x, pos.y, pos.z, dx, dy, dz);
                if (hit == nullptr) {
                    writeTexel(p, 0, 6, 16, 255);
                } else if (hit->flag == flagData) {
                    writeTexel(p, flash, flash, flash, 255);
                } else {
                    writeTexel(p, hit->r, hit->g, hit->b, hit->flag);
                }
            }

            if (pingGlow > 0.05f) {
                const float g = p[1];
                // Outside the disc r keeps w <= 0, so the glow is strongest there and weakest at
                // the centre, and the second bound keeps g + 255 * gain at most 255. For example,
                // glow 0.7 over sky green 6 at the centre gives gain 0.205 and green 58.
                const float gain = std::min((1.0f - r) * pingGlow, (255.0f - g) / 255.0f);
                p[1] = static_cast<uint8_t>(static_cast<int>(g + 255.0f * gain));
            }
        }
    }
}

}  // namespace plain
