// Fuzz target: the TGA reader the cabin layers and the font go through
// (DataFile, the header checks, stb_image compiled into this target).
//
// Besides not crashing, every input must give either an image or a reason,
// never both, and an image must hold exactly its sides times its channels
// in bytes, within the side limit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "game/DataFile.h"
#include "game/TgaImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = writeFuzzInput("image", data, size);
    std::string why;
    const TgaImage image = decodeTga(path, &why);
    if (image.empty() == why.empty()) std::abort();
    if (!image.empty()) {
        const bool sidesOk = image.width > 0 && image.height > 0 && image.width <= maxImageSide &&
                             image.height <= maxImageSide;
        const bool channelsOk = image.channels >= 1 && image.channels <= 4;
        if (!sidesOk || !channelsOk ||
            image.pixels.size() != static_cast<size_t>(image.width) * image.height * image.channels) {
            std::abort();
        }
    }
    return 0;
}
