// The cabin painter's canvas: colours, a shaded sample, and a layer image
// packed the way the game draws it, with the outline that sets a layer off
// from what lies beneath.
//
// Everything is laid out in window pixels (x right, y down, origin top
// left). A layer is sampled 4 x 2 times per texel; a texel is opaque when at
// least half its samples are covered, and its alpha is only ever 0 or 255:
// the game drops texels at or below half alpha and does not blend.
#pragma once

#include "render/CabinGeometry.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace cabin {

constexpr double kPi = 3.14159265358979323846;
// The window and the drawn block of each layer image (render/CabinGeometry.h).
constexpr int kWinW = CabinPicture::windowWidth, kWinH = CabinPicture::windowHeight;
constexpr int kTexW = CabinPicture::width, kTexH = CabinPicture::height;
constexpr int kTexSize = CabinPicture::imageSide;
// The flight view's round window, which the frame is painted round.
constexpr double kViewCx = ViewEllipse::centreX, kViewCy = ViewEllipse::centreY;
constexpr double kViewA = ViewEllipse::halfWidth, kViewB = ViewEllipse::halfHeight;

struct Rgb {
    double r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb operator*(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb rgb8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// What a layer shows at one window position: nothing, or a colour.
struct Sample {
    bool covered = false;
    Rgb color;
};

inline double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }
inline double smoothstep(double a, double b, double x) {
    double t = clamp01((x - a) / (b - a));
    return t * t * (3.0 - 2.0 * t);
}

using Layer = std::vector<uint8_t>;  // 512x512 RGBA, top row first
using Shader = std::function<Sample(double x, double y)>;

// Samples `shade` over the picture area and packs the result into a layer
// image: picture row y (from the top) lands in image row 32 + y, so that,
// read with rows bottom-first, the picture fills the lower-left 320x480
// texels.
Layer renderLayer(const Shader& shade);

// Darkens the outermost ring of opaque texels by the factor `darken`, so
// that a layer reads as a separate object over whatever lies beneath it.
void outline(Layer& layer, double darken);

}  // namespace cabin
