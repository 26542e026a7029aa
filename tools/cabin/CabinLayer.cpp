/*
 * Turns a shader into a layer image and rings it with an outline. renderLayer samples the shader 4
 * x 2 times inside each texel of the picture block, averages only the covered samples, and writes
 * a fully opaque texel when at least half are covered; every other texel keeps the zero RGBA it
 * was created with. outline runs afterwards on a finished layer, judges opacity from a copy taken
 * before any change, and darkens colour only, leaving alpha as it was.
 */
#include "cabin/CabinLayer.h"

#include <cmath>

namespace cabin {

namespace {

constexpr int kSubX = 4, kSubY = 2;  // samples per texel, across and down

// Picture texel (tx, ty), ty from the top, in the layer image.
uint8_t* texel(Layer& layer, int tx, int ty) {
    // Picture rows start kTexSize - kTexH rows down the image; with a 512-high image and a 480-row
    // picture, texel (0, 0) is at byte (32 * 512) * 4.
    return &layer[((kTexSize - kTexH + ty) * kTexSize + tx) * 4];
}

}  // namespace

Layer renderLayer(const Shader& shade) {
    Layer out(kTexSize * kTexSize * 4, 0);
    for (int ty = 0; ty < kTexH; ++ty) {
        for (int tx = 0; tx < kTexW; ++tx) {
            Rgb sum;
            int covered = 0;
            for (int j = 0; j < kSubY; ++j) {
                for (int i = 0; i < kSubX; ++i) {
                    // A texel spans two window pixels across and one down, so the samples fall at
                    // x offsets 0.25, 0.75, 1.25, 1.75 and y offsets 0.25, 0.75.
                    double x = 2.0 * tx + (i + 0.5) * 2.0 / kSubX;
                    double y = ty + (j + 0.5) / kSubY;
                    Sample s = shade(x, y);
                    if (!s.covered) continue;
                    ++covered;
                    sum = sum + s.color;
                }
            }
            // Of 8 samples, 3 covered leaves the texel transparent and 4 makes it opaque, so the
            // division below never sees zero.
            if (covered * 2 < kSubX * kSubY) continue;
            Rgb c = sum * (1.0 / covered);
            uint8_t* p = texel(out, tx, ty);
            p[0] = static_cast<uint8_t>(std::lround(clamp01(c.r) * 255.0));
            p[1] = static_cast<uint8_t>(std::lround(clamp01(c.g) * 255.0));
            p[2] = static_cast<uint8_t>(std::lround(clamp01(c.b) * 255.0));
            p[3] = 255;
        }
    }
    return out;
}

void outline(Layer& layer, double darken) {
    Layer copy = layer;
    auto opaque = [&](int tx, int ty) {
        if (tx < 0 || ty < 0 || tx >= kTexW || ty >= kTexH) return false;
        return texel(copy, tx, ty)[3] != 0;
    };
    for (int ty = 0; ty < kTexH; ++ty)
        for (int tx = 0; tx < kTexW; ++tx) {
            if (!opaque(tx, ty)) continue;
            // The picture's own edges (where a layer runs out of the window)
            // are not outlines.
            bool edge = (!opaque(tx - 1, ty) && tx > 0) || (!opaque(tx + 1, ty) && tx + 1 < kTexW) ||
                        (!opaque(tx, ty - 1) && ty > 0) || (!opaque(tx, ty + 1) && ty + 1 < kTexH);
            if (!edge) continue;
            uint8_t* p = texel(layer, tx, ty);
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::lround(p[c] * darken));
        }
}

}  // namespace cabin
