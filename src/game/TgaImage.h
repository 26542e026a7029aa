// TgaImage: a Truevision TGA file decoded into memory, rows bottom first as
// OpenGL expects (row 0 is the bottom of the picture).
//
// Decoding is separate from the texture upload so it can be tested without a
// window. A missing, unreadable, truncated or corrupt file decodes to an
// empty image; callers then leave their texture without an image.
#pragma once

#include <cstdint>
#include <vector>

struct TgaImage {
    int width = 0;
    int height = 0;
    int channels = 0;  // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
    std::vector<uint8_t> pixels;  // width * height * channels bytes, bottom row first

    bool empty() const { return pixels.empty(); }
};

TgaImage decodeTga(const char* path);
