// TGA decoding for textures: rows come out bottom first whatever the file's
// origin, and broken files give an empty image and the reason instead of a
// crash.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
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

// --- Run-length files, as the game's pictures and font are stored ---------

namespace {

// A 3 x 2 run-length 32-bit TGA (type 10): a run of four red pixels, which
// crosses from the first row of the file into the second, then a raw packet
// of green and blue.
std::vector<uint8_t> rle3x2(bool topFirst) {
    return {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 32, static_cast<uint8_t>(topFirst ? 0x28 : 0x08),
            0x83, 0, 0, 255, 255,                     // run of 4: red
            0x01, 0, 255, 0, 255, 255, 0, 0, 200};    // raw of 2: green, blue (alpha 200)
}

// The RGBA texels of `image`, rows bottom first, as one string per row.
std::vector<std::vector<uint8_t>> rowsOf(const TgaImage& image) {
    std::vector<std::vector<uint8_t>> rows;
    const size_t stride = static_cast<size_t>(image.width) * image.channels;
    for (int y = 0; y < image.height; ++y) {
        rows.emplace_back(image.pixels.begin() + y * stride, image.pixels.begin() + (y + 1) * stride);
    }
    return rows;
}

const std::vector<uint8_t> red3 = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
const std::vector<uint8_t> redGreenBlue = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 200};

// Reads a whole file.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A plain decoder of the one kind the game ships: type 10, 32 bits, no
// colour map. Written from the file format, apart from the game's reader:
// packets of a count byte (bit 7 set: one BGRA pixel repeated, else that
// many BGRA pixels), rows in file order; returns RGBA rows bottom first.
std::vector<uint8_t> decodeShippedRle(const std::vector<uint8_t>& file, int& width, int& height) {
    width = file[12] | file[13] << 8;
    height = file[14] | file[15] << 8;
    const bool topFirst = (file[17] & 0x20) != 0;
    std::vector<uint8_t> inFileOrder;
    size_t at = 18 + file[0];
    while (inFileOrder.size() < static_cast<size_t>(width) * height * 4) {
        const int count = (file[at] & 0x7F) + 1;
        const bool run = (file[at] & 0x80) != 0;
        ++at;
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = &file[at + (run ? 0 : 4 * i)];
            inFileOrder.insert(inFileOrder.end(), {p[2], p[1], p[0], p[3]});
        }
        at += run ? 4 : 4 * count;
    }
    if (!topFirst) return inFileOrder;
    std::vector<uint8_t> bottomFirst;
    for (int y = height - 1; y >= 0; --y) {
        const auto row = inFileOrder.begin() + static_cast<size_t>(y) * width * 4;
        bottomFirst.insert(bottomFirst.end(), row, row + width * 4);
    }
    return bottomFirst;
}

}  // namespace

TEST(TgaImage, RunLengthPacketsCrossRowsAndComeOutBottomFirst) {
    struct Case {
        bool topFirst;
        std::vector<uint8_t> bottomRow, topRow;
    };
    const Case cases[] = {{true, redGreenBlue, red3}, {false, red3, redGreenBlue}};
    for (const Case& c : cases) {
        std::string why;
        const TgaImage image = decodeTga(writeTemp("rle.tga", rle3x2(c.topFirst)), &why);
        ASSERT_FALSE(image.empty()) << why;
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        ASSERT_EQ(image.channels, 4);
        const auto rows = rowsOf(image);
        EXPECT_EQ(rows[0], c.bottomRow) << "topFirst " << c.topFirst;
        EXPECT_EQ(rows[1], c.topRow) << "topFirst " << c.topFirst;
    }
}

TEST(TgaImage, TheShippedRunLengthFilesDecodeWhole) {
    for (const char* name : {"data/FR", "data/LH", "data/RH", "data/ST", "data/IBMCGA8x8"}) {
        const std::vector<uint8_t> file = fileBytes(name);
        ASSERT_GT(file.size(), 18u) << name;
        ASSERT_EQ(file[2], 10) << name << " is no longer run-length: this test needs a new case";
        ASSERT_EQ(file[16], 32) << name;
        std::string why;
        const TgaImage image = decodeTga(name, &why);
        ASSERT_FALSE(image.empty()) << name << ": " << why;
        int width = 0, height = 0;
        const std::vector<uint8_t> expected = decodeShippedRle(file, width, height);
        EXPECT_EQ(image.width, width) << name;
        EXPECT_EQ(image.height, height) << name;
        EXPECT_EQ(image.channels, 4) << name;
        EXPECT_TRUE(image.pixels == expected) << name;
    }
}

TEST(TgaImage, ATruncatedRunLengthFileGivesTheReason) {
    const std::vector<uint8_t> cabin = fileBytes("data/FR");
    ASSERT_GT(cabin.size(), 1000u);
    const std::vector<uint8_t> small = rle3x2(true);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"cabin frame cut in half", {cabin.begin(), cabin.begin() + cabin.size() / 2}},
        {"cabin frame short of its last byte", {cabin.begin(), cabin.end() - 1}},
        {"inside the last raw packet", {small.begin(), small.end() - 3}},
        {"after a packet's count byte", {small.begin(), small.begin() + 24}},
        {"before the first packet", {small.begin(), small.begin() + 18}},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_TRUE(decodeTga(writeTemp("cut.tga", c.bytes), &why).empty()) << c.what;
        EXPECT_NE(why.find("truncated"), std::string::npos) << c.what << ": " << why;
    }
}
