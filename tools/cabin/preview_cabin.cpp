// preview_cabin: composites the four cabin layers over a flight view the way
// the game draws them, to look at the cabin without running the game.
//
// Usage: preview_cabin [data-dir] [out-dir] [view.png]
//   data-dir defaults to "data", out-dir to "tests/artifacts/cabin" (made if
//   missing). view.png is a 640x480 screenshot of the flight view; without
//   it a stand-in is drawn (the round window on its dark blue sky with a few
//   grey-brown blocks).
//
// Writes cabin_<left>_<right>_<t>.png for the hand heights of the flight
// (0, 18.75 or 37.5 pixels down) and a few moments of the charm's drift.
// It also checks the frame against the view's ragged rim: it prints how
// many window pixels of the area outside the view (black, or green while a
// sonar ping glows) and of the rim the frame leaves uncovered, and exits
// with status 2 if there are any.
#include "common/ToolCommon.h"
#include "render/CabinGeometry.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kW = CabinPicture::windowWidth, kH = CabinPicture::windowHeight;

struct Texture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;  // row 0 is the bottom of the picture
};

bool loadTexture(const std::string& path, Texture& t) {
    int n;
    stbi_set_flip_vertically_on_load(1);
    unsigned char* p = stbi_load(path.c_str(), &t.w, &t.h, &n, 4);
    if (!p) {
        std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), stbi_failure_reason());
        return false;
    }
    t.rgba.assign(p, p + t.w * t.h * 4);
    stbi_image_free(p);
    return true;
}

// Window images here are top row first, 3 bytes a pixel.
using Image = std::vector<unsigned char>;

// One cabin quad as the game draws it: covers clip x from dx-1 to dx+1 and
// clip y from dy-1 to dy+1, with s 0..sMax and t 0..tMax, nearest texel,
// alpha test > 0.5.
void drawLayer(Image& img, const Texture& tex, double dx, double dy) {
    for (int py = 0; py < kH; ++py) {
        double cy = (kH - 1 - py + 0.5) / (kH / 2.0) - 1.0;
        if (cy < dy - 1.0 || cy >= dy + 1.0) continue;
        double t = (cy - dy + 1.0) / 2.0 * CabinPicture::tMax;
        int row = static_cast<int>(std::floor(t * tex.h));
        for (int px = 0; px < kW; ++px) {
            double cx = (px + 0.5) / (kW / 2.0) - 1.0;
            if (cx < dx - 1.0 || cx >= dx + 1.0) continue;
            double s = (cx - dx + 1.0) / 2.0 * CabinPicture::sMax;
            int col = static_cast<int>(std::floor(s * tex.w));
            const unsigned char* texel = &tex.rgba[(row * tex.w + col) * 4];
            if (texel[3] <= 127) continue;
            unsigned char* out = &img[(py * kW + px) * 3];
            out[0] = texel[0], out[1] = texel[1], out[2] = texel[2];
        }
    }
}

// Flight-view pixel classes: 0 always inside the round window, 1 on the
// ragged rim (inside for some jitter, or next to such a pixel, since the
// view is drawn with linear filtering), 2 always outside. The jitter runs
// from 0 to 1 pixel; its extremes decide.
std::vector<int> viewClasses() {
    std::vector<int> cls(320 * 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            int in = 0;
            for (float jx : {0.0f, 1.0f})
                for (float jy : {0.0f, 1.0f})
                    in += insideViewWindow(static_cast<float>(x) - jx, static_cast<float>(y) - jy);
            cls[y * 320 + x] = in == 4 ? 0 : (in == 0 ? 2 : 1);
        }
    std::vector<int> widened = cls;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            if (cls[y * 320 + x] != 0) continue;
            for (int k = -1; k <= 1; ++k)
                for (int j = -1; j <= 1; ++j) {
                    int xx = x + j, yy = y + k;
                    if (xx >= 0 && yy >= 0 && xx < 320 && yy < 240 && cls[yy * 320 + xx] != 0)
                        widened[y * 320 + x] = 1;
                }
        }
    return widened;
}

// A stand-in flight view: dark blue sky in the round window, some blocks.
Image standInView(const std::vector<int>& cls) {
    Image img(kW * kH * 3, 0);
    tools::Rng rng(5);
    struct Block {
        int x0, y0, x1, y1;
        unsigned char r, g, b;
    };
    std::vector<Block> blocks;
    for (int i = 0; i < 26; ++i) {
        int w = 6 + rng.next() % 40, h = 6 + rng.next() % 30;
        int x = rng.next() % 320, y = rng.next() % 240;
        int shade = 70 + rng.next() % 90;
        blocks.push_back({x, y, x + w, y + h, static_cast<unsigned char>(shade),
                          static_cast<unsigned char>(shade * 0.85),
                          static_cast<unsigned char>(shade * 0.68)});
    }
    // A floor of blocks across the lower part, as when flying level.
    for (int x = 0; x < 320; x += 12) {
        int top = 60 + static_cast<int>(10 * std::sin(x * 0.07)) + rng.next() % 8;
        int shade = 60 + rng.next() % 60;
        blocks.push_back({x, 0, x + 12, top, static_cast<unsigned char>(shade),
                          static_cast<unsigned char>(shade * 0.8),
                          static_cast<unsigned char>(shade * 0.6)});
    }
    for (int py = 0; py < kH; ++py)
        for (int px = 0; px < kW; ++px) {
            int x = px / 2, y = (kH - 1 - py) / 2;  // image y counts from the bottom
            if (cls[y * 320 + x] == 2) continue;
            unsigned char r = 0, g = 6, b = 16;
            for (const Block& bl : blocks)
                if (x >= bl.x0 && x < bl.x1 && y >= bl.y0 && y < bl.y1) r = bl.r, g = bl.g, b = bl.b;
            unsigned char* o = &img[(py * kW + px) * 3];
            o[0] = r, o[1] = g, o[2] = b;
        }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir = argc > 1 ? argv[1] : "data";
    std::string outDir = argc > 2 ? argv[2] : "tests/artifacts/cabin";
    std::error_code ignored;
    std::filesystem::create_directories(outDir, ignored);

    Texture fr, lh, rh, st;
    if (!loadTexture(tools::joinPath(dataDir, "FR"), fr) || !loadTexture(tools::joinPath(dataDir, "LH"), lh) ||
        !loadTexture(tools::joinPath(dataDir, "RH"), rh) || !loadTexture(tools::joinPath(dataDir, "ST"), st))
        return 1;

    std::vector<int> cls = viewClasses();
    Image view;
    if (argc > 3) {
        int w, h, n;
        stbi_set_flip_vertically_on_load(0);
        unsigned char* p = stbi_load(argv[3], &w, &h, &n, 3);
        if (!p || w != kW || h != kH) {
            std::fprintf(stderr, "cannot use %s: %s\n", argv[3],
                     p ? "not a 640x480 picture" : stbi_failure_reason());
            if (p) stbi_image_free(p);
            return 1;
        }
        view.assign(p, p + kW * kH * 3);
        stbi_image_free(p);
    } else {
        view = standInView(cls);
    }

    // Rim check: the frame alone over the view.
    Image frameOnly(kW * kH * 3, 0);
    for (size_t i = 0; i < frameOnly.size(); i += 3) frameOnly[i + 1] = 1;  // marker
    drawLayer(frameOnly, fr, 0, 0);
    long outside = 0, rim = 0;
    for (int py = 0; py < kH; ++py)
        for (int px = 0; px < kW; ++px) {
            const unsigned char* o = &frameOnly[(py * kW + px) * 3];
            bool uncovered = o[0] == 0 && o[1] == 1 && o[2] == 0;
            int c = cls[((kH - 1 - py) / 2) * 320 + px / 2];
            if (uncovered && c == 2) ++outside;
            if (uncovered && c == 1) ++rim;
        }
    std::printf("frame leaves %ld outside pixels and %ld rim pixels uncovered\n", outside, rim);

    // The hands' three heights (hand values raised, at rest, lowered) and a
    // few moments of the charm's drift.
    const int handValues[3] = {1, 0, -1};
    const char* names[3] = {"up", "mid", "down"};
    struct Shot {
        int left, right;
        double t;
    };
    const Shot shots[] = {{1, 1, 0.0}, {0, 0, 1.57}, {2, 2, 3.14}, {0, 2, 4.71}, {2, 0, 7.0}};
    for (const Shot& s : shots) {
        Image img = view;
        drawLayer(img, fr, 0, 0);
        drawLayer(img, lh, 0, handOffset(handValues[s.left]));
        drawLayer(img, rh, 0, handOffset(handValues[s.right]));
        drawLayer(img, st, charmDriftX(s.t), charmDriftY(s.t));
        char name[96];
        std::snprintf(name, sizeof name, "cabin_%s_%s_%.2f.png", names[s.left], names[s.right], s.t);
        std::string path = tools::joinPath(outDir, name);
        if (!stbi_write_png(path.c_str(), kW, kH, 3, img.data(), kW * 3)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return outside + rim > 0 ? 2 : 0;
}
