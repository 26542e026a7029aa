// TGA decoding for textures: rows come out bottom first whatever the file's
// origin, and broken files give an empty image instead of a crash.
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
        const TgaImage image = decodeTga(writeTemp("origin.tga", tga2x2(c.topFirst, pixels)).c_str());
        ASSERT_FALSE(image.empty());
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(image.channels, 4);
        EXPECT_EQ(image.pixels[0], c.firstRed) << "topFirst " << c.topFirst;
        EXPECT_EQ(image.pixels[1], c.firstGreen) << "topFirst " << c.topFirst;
    }
    // A bottom-origin file keeps the alpha of its third pixel in the top row.
    const TgaImage image = decodeTga(writeTemp("alpha.tga", tga2x2(false, pixels)).c_str());
    EXPECT_EQ(image.pixels[2 * 4 + 3], 128);
}

TEST(TgaImage, BrokenFilesGiveAnEmptyImage) {
    std::vector<uint8_t> good = tga2x2(false, pixels);
    const std::vector<uint8_t> truncated(good.begin(), good.begin() + 22);
    std::vector<uint8_t> garbage(300);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<uint8_t> hugeSides = good;
    hugeSides[12] = hugeSides[13] = hugeSides[14] = hugeSides[15] = 0xFF;

    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"missing", ::testing::TempDir() + "no-such-file"},
        {"empty", writeTemp("empty.tga", {})},
        {"truncated", writeTemp("truncated.tga", truncated)},
        {"garbage", writeTemp("garbage.tga", garbage)},
        {"sides larger than the data", writeTemp("huge.tga", hugeSides)},
        {"a directory", ::testing::TempDir()},
    };
    for (const Case& c : cases) EXPECT_TRUE(decodeTga(c.path.c_str()).empty()) << c.what;
}
