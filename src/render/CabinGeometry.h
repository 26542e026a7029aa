// Where the cabin overlay's pictures lie and how they move: the part of
// each layer image that is drawn, the flight view's round window that the
// frame is painted round, the hands' three heights and the charm's drift.
//
// The one source of these figures for the game's overlay drawing, the tools
// that paint and preview the layers, and the tests of the committed layers.
// Header only, with no window or GL calls, so the tools can use it without
// linking the game.
#pragma once

#include <cmath>

// A cabin layer: a 512 x 512 image whose lower-left 320 x 480 texels hold
// the picture, stretched over the 640 x 480 window (one texel covers 2 x 1
// window pixels). The overlay draws s from 0 to sMax and t from 0 to tMax.
struct CabinPicture {
    static constexpr int imageSide = 512;  // texels, width and height
    static constexpr int width = 320;      // texels drawn, from the left
    static constexpr int height = 480;     // texels drawn, from the bottom
    static constexpr int windowWidth = 640;
    static constexpr int windowHeight = 480;
    static constexpr float sMax = static_cast<float>(width) / imageSide;   // 0.625
    static constexpr float tMax = static_cast<float>(height) / imageSide;  // 0.9375
};
static_assert(CabinPicture::sMax == 0.625f && CabinPicture::tMax == 0.9375f,
              "the drawn block is exact in binary");

// The flight view's round window in window pixels (x right, y down, origin
// at the top left). The cast leaves it where sx^2 + sy^2 = 0.5 (see
// insideViewWindow), an ellipse of half-axes 320 sqrt(1/2) = 226.3 and
// 240 sqrt(1/2) = 169.7 pixels round the window's centre; the frame is
// painted round these whole-pixel figures.
struct ViewEllipse {
    static constexpr double centreX = 320.0;
    static constexpr double centreY = 240.0;
    static constexpr double halfWidth = 226.0;
    static constexpr double halfHeight = 170.0;
};

// Elliptic radius of window pixel position (x, y): 1 on the view ellipse,
// less inside it.
inline double viewEllipseRadius(double x, double y) {
    const double dx = x - ViewEllipse::centreX, dy = y - ViewEllipse::centreY;
    return std::sqrt(dx * dx / (ViewEllipse::halfWidth * ViewEllipse::halfWidth) +
                     dy * dy / (ViewEllipse::halfHeight * ViewEllipse::halfHeight));
}

// Whether a ray of the 320 x 240 flight image falls inside the round window,
// in the cast's own float arithmetic: (x, y) is the pixel's position less its
// jitter, in image pixels (y up). Outside, the cast writes a see-through
// black texel, so the frame must cover every pixel that can land there.
inline bool insideViewWindow(float x, float y) {
    const float sx = 2.0f * (x / 320.0f - 0.5001f);
    const float sy = 2.0f * (y / 240.0f - 0.5001f);
    return 0.5f - sx * sx - sy * sy > 0.0f;
}

// How far a hand layer is shifted down, in window units (the window spans
// -1..1): 0 for a raised hand (value > 0), -40/512 at rest (0), -80/512
// lowered (< 0); values beyond +-1 count as +-1. At 480 window pixels that
// is 0, 18.75 and 37.5 pixels down.
inline float handOffset(int handValue) {
    const int s = handValue < 0 ? -1 : (handValue > 0 ? 1 : 0);
    return static_cast<float>(s - 1) * 40.0f / 512.0f;
}

// The charm (top layer) drifts along a figure-eight lying on its side, in
// window units, with the clock in seconds: x goes round once in 4 pi
// seconds and y twice, both 30/1024 = 15/512 window units at most. The game
// reads the clock anew for each, the vertical first.
inline float charmDriftY(double seconds) {
    return static_cast<float>(15.0 * std::sin(seconds) / 512.0);
}
inline float charmDriftX(double seconds) {
    return static_cast<float>(30.0 * std::cos(0.5 * seconds) / 1024.0);
}
