// ScreenFit: where the game's 640 x 480 screen goes in a framebuffer of any
// size.
//
// The whole picture (text, view and cabin alike) is drawn into one viewport:
// the largest 4:3 rectangle that fits the framebuffer, centred, with black
// bars filling the rest. With integer scaling the rectangle is the largest
// whole multiple of 640 x 480 that fits, so every virtual pixel becomes the
// same square block; a framebuffer smaller than 640 x 480 has no such
// multiple and falls back to the plain fit. Sizes are framebuffer pixels (on
// a high-density display these differ from window units).
#pragma once

// The virtual screen everything inside the game is laid out on.
constexpr int virtualScreenWidth = 640;
constexpr int virtualScreenHeight = 480;

// A rectangle in framebuffer pixels, x from the left and y from the bottom
// (as glViewport takes it).
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenRect& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

// The viewport for a framebuffer of `width` x `height` pixels. The rectangle
// keeps 4:3 to within one pixel (the side that does not fill the
// framebuffer is rounded down) and lies within the framebuffer; an odd
// spare pixel goes to the right or top bar. A framebuffer with no area
// (a minimised window) gives an empty rectangle.
ScreenRect fitScreen(int width, int height, bool integerScale);
