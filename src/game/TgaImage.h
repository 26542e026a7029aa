// TgaImage: a Truevision TGA file decoded into memory, rows bottom first as
// OpenGL expects (row 0 is the bottom of the picture).
//
// Decoding is separate from the texture upload so it can be tested without a
// window. The file is read through DataFile (a regular file of at most
// maxImageFileBytes) and its header checked before decoding: a TGA image
// type, at most maxImageSide pixels a side, all the pixel data there. A file
// that fails any of these decodes to an empty image, with the reason
// ("no such file", "truncated: ...", "not a TGA image", ...) in `why`;
// callers name the file and the reason with reportDataFile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TgaImage {
    int width = 0;
    int height = 0;
    int channels = 0;  // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
    std::vector<uint8_t> pixels;  // width * height * channels bytes, bottom row first

    bool empty() const { return pixels.empty(); }
};

// Decodes the file at `path`. When the image comes back empty, `why` (if
// given) holds the reason.
TgaImage decodeTga(const std::string& path, std::string* why = nullptr);
