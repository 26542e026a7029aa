// Screenshots: the viewport sampled to 640 x 480 (each pixel taken from
// under its own footprint, rows turned top first), the file's name and
// directory, and a PNG that decodes to the picture.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/ScreenshotFile.h"

namespace {

// A viewport whose every pixel names its own column and row (from the
// bottom): red and green the low bytes, blue the high bits of both.
std::vector<uint8_t> namedPixels(int width, int height) {
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            p[0] = uint8_t(x & 255);
            p[1] = uint8_t(y & 255);
            p[2] = uint8_t((x >> 8) | ((y >> 8) << 4));
        }
    }
    return rgb;
}

struct Source {
    int x, y;  // y from the bottom
};

Source sourceOf(const std::vector<uint8_t>& picture, int x, int yTop) {
    const uint8_t* p = &picture[(size_t(yTop) * 640 + x) * 3];
    return {p[0] | ((p[2] & 15) << 8), p[1] | ((p[2] >> 4) << 8)};
}

}  // namespace

TEST(ScreenshotFile, EachPixelComesFromUnderItsOwnFootprint) {
    struct Size {
        int width, height;
    };
    for (const Size s : {Size{640, 480}, Size{1280, 960}, Size{1440, 1080}, Size{320, 240},
                         Size{933, 700}}) {
        const std::vector<uint8_t> picture = sampleScreen(namedPixels(s.width, s.height), s.width, s.height);
        ASSERT_EQ(picture.size(), 640u * 480u * 3u);
        const double kx = s.width / 640.0, ky = s.height / 480.0;
        int wrong = 0;
        for (int yTop = 0; yTop < 480; ++yTop) {
            const int row = 479 - yTop;  // the same row counted from the bottom
            for (int x = 0; x < 640; ++x) {
                const Source from = sourceOf(picture, x, yTop);
                // Framebuffer pixel i covers [i, i + 1); pixel x of the
                // picture covers [x * kx, (x + 1) * kx).
                const bool inX = from.x + 1 > x * kx && from.x < (x + 1) * kx;
                const bool inY = from.y + 1 > row * ky && from.y < (row + 1) * ky;
                if (!inX || !inY) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << s.width << "x" << s.height;
    }
    // At 1:1 it is the framebuffer itself, turned top first.
    const std::vector<uint8_t> same = sampleScreen(namedPixels(640, 480), 640, 480);
    EXPECT_EQ(sourceOf(same, 0, 0).y, 479);
    EXPECT_EQ(sourceOf(same, 639, 479).x, 639);
    EXPECT_EQ(sourceOf(same, 639, 479).y, 0);
}

TEST(ScreenshotFile, NoPixelsGiveABlackPicture) {
    const std::vector<uint8_t> picture = sampleScreen({}, 640, 480);
    ASSERT_EQ(picture.size(), 640u * 480u * 3u);
    EXPECT_EQ(picture[1000], 0);
}

TEST(ScreenshotFile, NamesCarryDateTimeAndACopyNumber) {
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 4;
    t.tm_mday = 1;
    t.tm_hour = 9;
    t.tm_min = 3;
    t.tm_sec = 7;
    EXPECT_EQ(screenshotName(t, 0), "vorlane-2024-05-01-09-03-07.png");
    EXPECT_EQ(screenshotName(t, 1), "vorlane-2024-05-01-09-03-07-2.png");
    EXPECT_EQ(screenshotName(t, 9), "vorlane-2024-05-01-09-03-07-10.png");
}

TEST(ScreenshotFile, PicturesDirectoryFromUserDirs) {
    struct Case {
        std::string text;
        std::string home;
        std::string expected;
    };
    const std::string usual = "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n";
    const Case cases[] = {
        {usual + "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/p", "/home/p/Bilder"},
        {"XDG_PICTURES_DIR=\"/data/pics/\"\n", "/home/p", "/data/pics"},
        {"XDG_PICTURES_DIR=$HOME/Pics\n", "/home/p", "/home/p/Pics"},
        {usual, "/home/p", ""},                                // not named
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/p", ""},      // the home itself: none
        {"XDG_PICTURES_DIR=\"Pictures\"\n", "/home/p", ""},    // relative: not allowed
        {"XDG_PICTURES_DIR=\"$HOME/Pics\"\n", "", ""},         // no home to expand
        {"", "/home/p", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(picturesFromUserDirs(c.text, c.home), c.expected) << c.text;
}

TEST(ScreenshotFile, DirectoryFromSettingThenPicturesThenHome) {
    const std::string dirs = "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    struct Case {
        std::string setting, userDirs, home, expected;
    };
    const Case cases[] = {
        {"/tmp/shots", dirs, "/home/p", "/tmp/shots"},
        {"~/shots", dirs, "/home/p", "/home/p/shots"},
        {"rel/shots", dirs, "/home/p", "rel/shots"},
        {"", dirs, "/home/p", "/home/p/Bilder"},
        {"", "", "/home/p", "/home/p/Pictures"},
        {"", "", "", "."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screenshotDirectory(c.setting, c.userDirs, c.home), c.expected)
            << "'" << c.setting << "' home '" << c.home << "'";
    }
}

TEST(ScreenshotFile, WritesANewPngInACreatedDirectory) {
    const std::string dir = ::testing::TempDir() + "vorlane-shots/nested";
    std::filesystem::remove_all(::testing::TempDir() + "vorlane-shots");
    std::vector<uint8_t> picture(640 * 480 * 3, 0);
    picture[0] = 200;                     // top-left red
    picture[(479 * 640 + 639) * 3 + 2] = 100;  // bottom-right blue

    const std::string first = writeScreenshot(picture, dir);
    const std::string second = writeScreenshot(picture, dir);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second) << "a second shot never replaces the first";
    EXPECT_EQ(first.rfind(dir + "/vorlane-", 0), 0u) << first;
    // Within one second the second name is the first with "-2".
    if (second.size() == first.size() + 2) {
        EXPECT_EQ(second, first.substr(0, first.size() - 4) + "-2.png");
    }

    int w = 0, h = 0, n = 0;
    unsigned char* decoded = stbi_load(first.c_str(), &w, &h, &n, 3);
    ASSERT_NE(decoded, nullptr) << first;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(decoded[0], 200);
    EXPECT_EQ(decoded[(479 * 640 + 639) * 3 + 2], 100);
    stbi_image_free(decoded);
}
