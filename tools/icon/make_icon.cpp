// make_icon: the game's desktop icon, a round porthole cut from what the
// player sees at the start of the flight: the world cast by the game's own
// renderer from the start position, under the cabin frame and the hanging
// charm (data/FR, data/ST), scaled down to the usual hicolor sizes.
//
// Usage: make_icon [data-dir] [out-dir]
//   data-dir defaults to "data", out-dir to "packaging/icons"; writes
//   vorlane-N.png for every N in iconSizes. The same world, cast and layers
//   give the same bytes on every run.
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "flight/Flight.h"
#include "render/CabinGeometry.h"
#include "render/FrameImage.h"
#include "render/ViewCast.h"
#include "world/Octree.h"
#include "world/WorldGrowth.h"

namespace {

constexpr int iconSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int screenW = 640, screenH = 480;
// The porthole: a circle on the window's centre, as wide as the screen is
// high, so it takes in the canopy ring and the charm.
constexpr int cropSide = 480;
constexpr int cropLeft = (screenW - cropSide) / 2;

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // top row first
};

bool readLayer(const std::string& path, Picture& p) {
    int n = 0;
    uint8_t* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
    if (data == nullptr) {
        std::fprintf(stderr, "make_icon: %s: %s\n", path.c_str(), stbi_failure_reason());
        return false;
    }
    p.rgba.assign(data, data + static_cast<size_t>(p.w) * p.h * 4);
    stbi_image_free(data);
    return true;
}

// The start view as the game shows it: each of the 320 x 240 cast pixels
// covers 2 x 2 screen pixels. Screen rows top first.
std::vector<uint8_t> startView() {
    Octree world;
    growWorld(world);
    FlightCastWork work(1);
    FrameImage image;
    const CameraFrame start{startPosition, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    castFlightView(work, image, &world, start, 0.0f, 0.0);
    std::vector<uint8_t> screen(static_cast<size_t>(screenW) * screenH * 4);
    for (int y = 0; y < screenH; ++y) {
        for (int x = 0; x < screenW; ++x) {
            const uint8_t* t = image.texel(x / 2, (screenH - 1 - y) / 2);
            uint8_t* s = &screen[(static_cast<size_t>(y) * screenW + x) * 4];
            s[0] = t[0];
            s[1] = t[1];
            s[2] = t[2];
            s[3] = 255;
        }
    }
    return screen;
}

// Draws a cabin layer over the screen as the overlay does with the alpha
// test: its drawn block (320 x 480 texels from the bottom left) stretched
// over the screen, each texel 2 x 1 pixels; texels with alpha over half
// replace the pixel, the rest leave it.
void drawLayer(std::vector<uint8_t>& screen, const Picture& layer) {
    const int firstRow = layer.h - CabinPicture::height;  // top row of the block in the file
    for (int y = 0; y < screenH; ++y) {
        for (int x = 0; x < screenW; ++x) {
            const uint8_t* t =
                &layer.rgba[(static_cast<size_t>(firstRow + y) * layer.w + x / 2) * 4];
            if (t[3] <= 127) continue;
            uint8_t* s = &screen[(static_cast<size_t>(y) * screenW + x) * 4];
            for (int c = 0; c < 3; ++c) s[c] = t[c];
        }
    }
}

// The round porthole: the square crop, transparent outside the circle with
// a one-pixel soft edge.
std::vector<uint8_t> porthole(const std::vector<uint8_t>& screen) {
    std::vector<uint8_t> out(static_cast<size_t>(cropSide) * cropSide * 4);
    const double r = cropSide / 2.0;
    for (int y = 0; y < cropSide; ++y) {
        for (int x = 0; x < cropSide; ++x) {
            const uint8_t* s = &screen[(static_cast<size_t>(y) * screenW + cropLeft + x) * 4];
            uint8_t* o = &out[(static_cast<size_t>(y) * cropSide + x) * 4];
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
            const double cover = std::fmin(1.0, std::fmax(0.0, r - d));
            o[0] = s[0];
            o[1] = s[1];
            o[2] = s[2];
            o[3] = static_cast<uint8_t>(std::lround(255.0 * cover));
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dataDir = argc > 1 ? argv[1] : "data";
    const std::string outDir = argc > 2 ? argv[2] : "packaging/icons";

    Picture frame, charm;
    if (!readLayer(dataDir + "/FR", frame) || !readLayer(dataDir + "/ST", charm)) return 1;
    std::vector<uint8_t> screen = startView();
    drawLayer(screen, frame);
    drawLayer(screen, charm);
    const std::vector<uint8_t> round = porthole(screen);

    for (int size : iconSizes) {
        std::vector<uint8_t> icon(static_cast<size_t>(size) * size * 4);
        // Filtered in linear light, with the colours weighted by alpha so the
        // transparent outside does not darken the rim.
        stbir_resize_uint8_srgb(round.data(), cropSide, cropSide, 0, icon.data(), size, size, 0, 4,
                                3, 0);
        const std::string path = outDir + "/vorlane-" + std::to_string(size) + ".png";
        if (!stbi_write_png(path.c_str(), size, size, 4, icon.data(), size * 4)) {
            std::fprintf(stderr, "make_icon: %s: cannot write\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
