#include "game/ScreenFit.h"

#include <algorithm>
#include <cstdint>

ScreenRect fitScreen(int width, int height, bool integerScale) {
    if (width <= 0 || height <= 0) return {};
    int w = 0;
    int h = 0;
    const int whole = std::min(width / virtualScreenWidth, height / virtualScreenHeight);
    if (integerScale && whole >= 1) {
        w = whole * virtualScreenWidth;
        h = whole * virtualScreenHeight;
    } else if (int64_t{width} * 3 >= int64_t{height} * 4) {
        // Wider than 4:3: full height, bars left and right.
        h = height;
        w = static_cast<int>(int64_t{height} * 4 / 3);
    } else {
        // Taller than 4:3: full width, bars top and bottom.
        w = width;
        h = static_cast<int>(int64_t{width} * 3 / 4);
    }
    return {(width - w) / 2, (height - h) / 2, w, h};
}
