#include "game/TgaImage.h"

#include <cstdio>

#include <stb_image.h>

namespace {

// stb_image pads a file that ends early with zeros instead of failing, so a
// truncated file would come up as a half-black picture. Before decoding,
// check that the pixel data the header promises is all there: for the
// uncompressed types by size, for the run-length types by walking the packet
// headers (counting only; stb_image does the decoding).
bool pixelDataComplete(const std::vector<uint8_t>& file) {
    constexpr size_t headerSize = 18;
    if (file.size() < headerSize) return false;
    const size_t idLength = file[0];
    const int type = file[2];
    const size_t mapLength = file[5] | (file[6] << 8);
    const size_t mapBits = file[7];
    const size_t width = file[12] | (file[13] << 8);
    const size_t height = file[14] | (file[15] << 8);
    const size_t bits = file[16];
    const size_t pixelBytes = (bits + 7) / 8;
    if (width == 0 || height == 0 || pixelBytes == 0) return false;

    size_t at = headerSize + idLength + (file[1] ? mapLength * ((mapBits + 7) / 8) : 0);
    const size_t pixels = width * height;
    switch (type) {
    case 1: case 2: case 3:  // uncompressed
        return at + pixels * pixelBytes <= file.size();
    case 9: case 10: case 11: {  // run-length encoded
        size_t done = 0;
        while (done < pixels) {
            if (at >= file.size()) return false;
            const uint8_t packet = file[at++];
            const size_t count = (packet & 0x7F) + 1u;
            at += (packet & 0x80) ? pixelBytes : count * pixelBytes;
            done += count;
        }
        return at <= file.size();
    }
    default:
        return false;  // not a TGA image type
    }
}

}  // namespace

TgaImage decodeTga(const char* path) {
    TgaImage image;
    // Plain stdio: a directory or unreadable path just fails to read.
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) return image;
    std::vector<uint8_t> file;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) file.insert(file.end(), chunk, chunk + got);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed || !pixelDataComplete(file)) return image;

    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);  // rows bottom first, as GL expects
    unsigned char* data =
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n, 0);
    stbi_set_flip_vertically_on_load(0);
    if (data == nullptr) return image;
    if (w > 0 && h > 0 && n >= 1 && n <= 4) {
        image.width = w;
        image.height = h;
        image.channels = n;
        image.pixels.assign(data, data + static_cast<size_t>(w) * h * n);
    }
    stbi_image_free(data);
    return image;
}
