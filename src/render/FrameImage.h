// FrameImage: the picture the casts write and the view texture receives.
//
// 512 x 512 texels of red, green, blue, alpha bytes; rows of 2,048 bytes,
// row 0 at the bottom, column 0 at the left. Only the lower-left 320 x 240
// block is written and shown; the whole 1 MiB goes up with every upload
// because the texture's sides must be powers of two.
//
// Allocated once at start-up and zeroed then, so the unwritten texels next
// to the used block are transparent black and cannot bleed garbage into the
// picture's edge under linear filtering.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct FrameImage {
    static constexpr int side = 512;    // texels per row and rows
    static constexpr int width = 320;   // used columns
    static constexpr int height = 240;  // used rows
    std::vector<uint8_t> texels = std::vector<uint8_t>(side * side * 4, 0);

    uint8_t* texel(int x, int y) { return &texels[(static_cast<size_t>(y) * side + x) * 4]; }
    const uint8_t* texel(int x, int y) const {
        return &texels[(static_cast<size_t>(y) * side + x) * 4];
    }
};
