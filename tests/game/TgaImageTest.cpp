// TGA decoding for textures: rows come out bottom first whatever the file's
// origin, and broken files give an empty image and the reason instead of a
// crash.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game/TgaImage.h"

namespace {

// A 2 x 2 uncompressed 32-bit TGA. Pixels in file order, BGRA; `topFirst`
// sets the origin bit that says the first row in the file is the top.
std::vector<uint8_t> tga2x2(bool topFirst, const uint8_t (&bgra)[4][4]) {
    std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32,
                                  static_cast<uint8_t>(topFirst ? 0x28 : 0x08)};
    for (const auto& p : bgra) {
        for (uint8_t b : p) bytes.push_back(b);
    }
    return bytes;
}

std::string writeTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// File-order pixels: red, green, blue, white (BGRA bytes).
constexpr uint8_t pixels[4][4] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 128}, {255, 255, 255, 0}};

}  // namespace

TEST(TgaImage, RowsComeOutBottomFirstForEitherOrigin) {
    struct Case {
        bool topFirst;
        uint8_t firstRed, firstGreen;  // expected bottom-left texel
    };
    const Case cases[] = {{false, 255, 0}, {true, 0, 0}};
    for (const Case& c : cases) {
        const TgaImage image = decodeTga(writeTemp("origin.tga", tga2x2(c.topFirst, pixels)));
        ASSERT_FALSE(image.empty());
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(image.channels, 4);
        EXPECT_EQ(image.pixels[0], c.firstRed) << "topFirst " << c.topFirst;
        EXPECT_EQ(image.pixels[1], c.firstGreen) << "topFirst " << c.topFirst;
    }
    // A bottom-origin file keeps the alpha of its third pixel in the top row.
    const TgaImage image = decodeTga(writeTemp("alpha.tga", tga2x2(false, pixels)));
    EXPECT_EQ(image.pixels[2 * 4 + 3], 128);
}

TEST(TgaImage, BrokenFilesGiveAnEmptyImageAndTheReason) {
    std::vector<uint8_t> good = tga2x2(false, pixels);
    const std::vector<uint8_t> truncated(good.begin(), good.begin() + 22);
    const std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 10);
    std::vector<uint8_t> garbage(300);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<uint8_t> hugeSides = good;
    hugeSides[12] = hugeSides[13] = hugeSides[14] = hugeSides[15] = 0xFF;
    // One pixel over the side limit, 4097 x 1: refused before any decoding.
    std::vector<uint8_t> wide = good;
    wide[12] = 4097 & 0xFF;
    wide[13] = 4097 >> 8;
    wide[14] = 1;
    wide[15] = 0;
    wide.resize(18 + 4097 * 4, 0);
    // A PNG signature and header: an image, but not a TGA.
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13,
                                      'I',  'H', 'D', 'R', 0, 0, 0, 2, 0, 0, 0, 2, 8, 6, 0, 0, 0};
    // Bits per pixel 7: a TGA header stb_image cannot read.
    std::vector<uint8_t> oddDepth = good;
    oddDepth[16] = 7;

    struct Case {
        const char* what;
        std::string path;
        const char* reason;  // text the reason holds
    };
    const Case cases[] = {
        {"missing", ::testing::TempDir() + "no-such-file", "no such file"},
        {"empty", writeTemp("empty.tga", {}), "empty file"},
        {"shorter than a header", writeTemp("short.tga", shortHeader), "truncated"},
        {"truncated pixels", writeTemp("truncated.tga", truncated), "truncated"},
        {"garbage", writeTemp("garbage.tga", garbage), "not a TGA image"},
        {"another format", writeTemp("png.tga", png), "not a TGA image"},
        {"unreadable depth", writeTemp("odd.tga", oddDepth), "not a TGA image"},
        {"sides larger than the data", writeTemp("huge.tga", hugeSides), "too large"},
        {"wider than 4096", writeTemp("wide.tga", wide), "too large: 4097x1"},
        {"a directory", ::testing::TempDir(), "directory"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_TRUE(decodeTga(c.path, &why).empty()) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
    // The same image at exactly 4096 wide decodes.
    std::vector<uint8_t> widest = wide;
    widest[12] = 4096 & 0xFF;
    widest[13] = 4096 >> 8;
    std::string why;
    EXPECT_EQ(decodeTga(writeTemp("widest.tga", widest), &why).width, 4096) << why;
    EXPECT_EQ(why, "");
}
