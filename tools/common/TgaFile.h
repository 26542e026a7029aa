// Writes the game's TGA pictures (font and cabin layers) with
// stb_image_write, for make_font and make_cabin.
#pragma once

#include <stb_image_write.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tools {

// Writes an RGBA image given top row first. stb writes it run-length
// encoded; the game reads it with stb_image, and the cabin pictures are
// mostly empty, so the files stay small. On failure, one line on standard
// error names the file and the reason.
inline bool writeTga(const std::string& path, int width, int height,
                     const std::vector<uint8_t>& rgba) {
    errno = 0;
    if (!stbi_write_tga(path.c_str(), width, height, 4, rgba.data())) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(),
                     errno ? std::strerror(errno) : "write failed");
        return false;
    }
    return true;
}

}  // namespace tools
