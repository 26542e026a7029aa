#include "game/TgaImage.h"

#include <stb_image.h>

#include "game/DataFile.h"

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

// The reason a TGA file cannot be decoded, or "" when it can. Checks what
// stb_image would not: that it is a TGA at all (stb_image takes any format
// it knows), the side limit before any pixel memory is allocated, and that
// the pixel data is all there.
std::string checkTga(const std::vector<uint8_t>& file) {
    if (file.empty()) return "empty file";
    constexpr size_t headerSize = 18;
    if (file.size() < headerSize) {
        return "truncated: " + std::to_string(file.size()) + " bytes, less than a TGA header";
    }
    const int mapType = file[1];
    const int type = file[2];
    const bool knownType = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 ||
                           type == 11;
    if (mapType > 1 || !knownType) return "not a TGA image";
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n)) {
        return std::string("not a TGA image (") + stbi_failure_reason() + ")";
    }
    if (w > maxImageSide || h > maxImageSide) {
        return "too large: " + std::to_string(w) + "x" + std::to_string(h) + " pixels (at most " +
               std::to_string(maxImageSide) + "x" + std::to_string(maxImageSide) + ")";
    }
    if (!pixelDataComplete(file)) return "truncated: the pixel data ends early";
    return "";
}

}  // namespace

TgaImage decodeTga(const std::string& path, std::string* why) {
    TgaImage image;
    std::string reason;
    std::vector<uint8_t> file;
    if (readDataFile(path, maxImageFileBytes, file, reason)) reason = checkTga(file);
    if (reason.empty()) {
        int w = 0, h = 0, n = 0;
        stbi_set_flip_vertically_on_load(1);  // rows bottom first, as GL expects
        unsigned char* data =
            stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n, 0);
        stbi_set_flip_vertically_on_load(0);
        if (data == nullptr) {
            reason = std::string("corrupt: ") + stbi_failure_reason();
        } else if (w > 0 && h > 0 && n >= 1 && n <= 4) {
            image.width = w;
            image.height = h;
            image.channels = n;
            image.pixels.assign(data, data + static_cast<size_t>(w) * h * n);
        } else {
            reason = "corrupt: no pixels";
        }
        stbi_image_free(data);
    }
    if (why) *why = reason;
    return image;
}
