// Checks the committed files in data/ the way the game loads them: the
// pictures through decodeTga (stb_image, rows bottom first) and the sounds
// through libsndfile. Where the cabin pictures must lie comes from the
// figures the overlay draws with (render/CabinGeometry.h).
#include "game/TgaImage.h"
#include "render/CabinGeometry.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/SoundFile.h"

namespace {

// The visible part of a cabin picture: its lower-left 320x480 texels, each
// shown as 2x1 window pixels.
constexpr int kPictureW = CabinPicture::width, kPictureH = CabinPicture::height;

const uint8_t* texel(const TgaImage& img, int x, int yFromBottom) {
    return &img.pixels[(static_cast<size_t>(yFromBottom) * img.width + x) * img.channels];
}

bool opaque(const TgaImage& img, int x, int yFromBottom) { return texel(img, x, yFromBottom)[3] > 127; }

// Elliptic radius of the flight view at the centre of a picture texel: 1 on
// the edge of the round window (about 452x340 pixels, centred).
double viewRadius(int x, int yFromBottom) {
    return viewEllipseRadius(2.0 * x + 1.0, CabinPicture::windowHeight - (yFromBottom + 0.5));
}

// --- Font ----------------------------------------------------------------

class FontImage : public ::testing::Test {
protected:
    void SetUp() override {
        font = decodeTga("data/IBMCGA8x8");
        ASSERT_FALSE(font.empty());
    }
    // Texel (col, row) of character c's cell, both counted from the cell's
    // top left, as the font lays cells out from the top of the picture.
    bool lit(int c, int col, int row) const {
        int x = (c % 16) * 8 + col;
        int yFromTop = (c / 16) * 8 + row;
        return texel(font, x, font.height - 1 - yFromTop)[3] == 255;
    }
    int litCount(int c) const {
        int n = 0;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) n += lit(c, col, row);
        return n;
    }
    TgaImage font;
};

TEST_F(FontImage, IsA128SquareOfWhiteGlyphsOnClear) {
    EXPECT_EQ(font.width, 128);
    EXPECT_EQ(font.height, 128);
    ASSERT_EQ(font.channels, 4);
    for (size_t i = 0; i < font.pixels.size(); i += 4) {
        const uint8_t* p = &font.pixels[i];
        bool white = p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255;
        bool clear = p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0;
        ASSERT_TRUE(white || clear) << "texel " << i / 4;
    }
}

TEST_F(FontImage, CellsHoldTheirCharacters) {
    EXPECT_GT(litCount('A'), 10);
    EXPECT_EQ(litCount(' '), 0);
    EXPECT_EQ(litCount(0), 0);
    EXPECT_EQ(litCount(219), 64);  // full block
}

// The half blocks pin down orientation: rows from the top of the picture
// and of each cell, columns from the left.
TEST_F(FontImage, HalfBlocksFaceTheRightWay) {
    struct Case {
        int c;
        bool (*expected)(int col, int row);
    };
    const Case cases[] = {
        {223, [](int, int row) { return row < 4; }},  // upper half
        {220, [](int, int row) { return row >= 4; }}, // lower half
        {221, [](int col, int) { return col < 4; }},  // left half
        {222, [](int col, int) { return col >= 4; }}, // right half
    };
    for (const Case& k : cases)
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                EXPECT_EQ(lit(k.c, col, row), k.expected(col, row))
                    << "char " << k.c << " col " << col << " row " << row;
}

// --- Cabin layers -------------------------------------------------------------

TEST(CabinLayers, AreSquarePowerOfTwoRgbaWithTheirPictureInTheDrawnArea) {
    for (const char* name : {"data/FR", "data/LH", "data/RH", "data/ST"}) {
        SCOPED_TRACE(name);
        TgaImage img = decodeTga(name);
        ASSERT_FALSE(img.empty());
        EXPECT_EQ(img.width, CabinPicture::imageSide);
        EXPECT_EQ(img.height, CabinPicture::imageSide);
        ASSERT_EQ(img.channels, 4);
        int shown = 0, outside = 0, halfAlpha = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                uint8_t a = texel(img, x, y)[3];
                if (a != 0 && a != 255) ++halfAlpha;
                if (a == 0) continue;
                if (x < kPictureW && y < kPictureH) ++shown;
                else ++outside;
            }
        EXPECT_GT(shown, 0);
        EXPECT_EQ(outside, 0) << "texels outside the lower-left 320x480 are never drawn";
        EXPECT_EQ(halfAlpha, 0) << "alpha is either see-through or opaque";
    }
}

TEST(CabinLayers, FrameCoversTheCornersAndEverythingRoundTheView) {
    TgaImage fr = decodeTga("data/FR");
    ASSERT_FALSE(fr.empty());
    EXPECT_TRUE(opaque(fr, 0, 0));
    EXPECT_TRUE(opaque(fr, kPictureW - 1, 0));
    EXPECT_TRUE(opaque(fr, 0, kPictureH - 1));
    EXPECT_TRUE(opaque(fr, kPictureW - 1, kPictureH - 1));
    EXPECT_FALSE(opaque(fr, kPictureW / 2, kPictureH / 2));

    // Outside the round window the view is black, or green while a sonar
    // ping glows, and its rim is ragged: the frame must hide all of that.
    int gaps = 0;
    for (int y = 0; y < kPictureH; ++y)
        for (int x = 0; x < kPictureW; ++x)
            if (viewRadius(x, y) >= 0.98 && !opaque(fr, x, y)) ++gaps;
    EXPECT_EQ(gaps, 0);
}

// The same, against the cast's own window test: a pixel of the 320x240
// view (2x2 window pixels, so picture texels (x, 2y) and (x, 2y + 1)) that
// falls outside the window for some jitter, or sits next to one (the view
// is drawn with linear filtering), must lie under the frame. The jitter
// runs from 0 to 1 pixel each way and the window is convex, so the
// extremes decide.
TEST(CabinLayers, FrameHidesEveryViewPixelTheCastMayLeaveOutsideTheWindow) {
    TgaImage fr = decodeTga("data/FR");
    ASSERT_FALSE(fr.empty());
    constexpr int viewW = 320, viewH = 240;
    auto mayFallOutside = [](int x, int y) {
        for (float jx : {0.0f, 1.0f})
            for (float jy : {0.0f, 1.0f})
                if (!insideViewWindow(static_cast<float>(x) - jx, static_cast<float>(y) - jy)) return true;
        return false;
    };
    int gaps = 0, outsidePixels = 0;
    for (int y = 0; y < viewH; ++y)
        for (int x = 0; x < viewW; ++x) {
            bool nearOutside = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < viewW && ny < viewH && mayFallOutside(nx, ny))
                        nearOutside = true;
                }
            outsidePixels += mayFallOutside(x, y);
            if (nearOutside && (!opaque(fr, x, 2 * y) || !opaque(fr, x, 2 * y + 1))) ++gaps;
        }
    // The window is the disc sx^2 + sy^2 < 1/2 in the square [-1, 1]^2: it
    // holds pi/8 of the picture, the ragged rim a little less.
    EXPECT_NEAR(outsidePixels / double(viewW * viewH), 1.0 - M_PI / 8.0, 0.01);
    EXPECT_EQ(gaps, 0);
}

// The hands slide down by up to 37.5 pixels, so each must reach the bottom
// edge of its picture (its arm leaves the window) and stay in its own half.
// The charm hangs from above the window and stays in the upper half.
TEST(CabinLayers, HandsAndCharmSitWhereTheyBelong) {
    struct Case {
        const char* name;
        int xFrom, xTo;        // texel columns it may use
        int yFrom, yTo;        // texel rows it may use (from the bottom)
        int edgeRow;           // a row it must reach
    };
    const Case cases[] = {
        {"data/LH", 0, kPictureW / 2, 0, kPictureH / 2, 0},
        {"data/RH", kPictureW / 2, kPictureW, 0, kPictureH / 2, 0},
        {"data/ST", 0, kPictureW, kPictureH / 2, kPictureH, kPictureH - 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TgaImage img = decodeTga(k.name);
        ASSERT_FALSE(img.empty());
        int stray = 0, onEdge = 0;
        for (int y = 0; y < kPictureH; ++y)
            for (int x = 0; x < kPictureW; ++x) {
                if (!opaque(img, x, y)) continue;
                if (x < k.xFrom || x >= k.xTo || y < k.yFrom || y >= k.yTo) ++stray;
                if (y == k.edgeRow) ++onEdge;
            }
        EXPECT_EQ(stray, 0);
        EXPECT_GT(onEdge, 0);
    }
}

// --- Sounds -------------------------------------------------------------------

TEST(SoundEffects, AreShortMonoPcmWithQuietEdgesAndHeadroom) {
    struct Case {
        const char* file;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"data/bam.wav", 0.3, 0.5},   {"data/bonk.wav", 0.15, 0.25}, {"data/clap.wav", 0.02, 0.1},
        {"data/snap.wav", 0.02, 0.1}, {"data/get.wav", 0.8, 1.2},    {"data/motor.wav", 0.05, 0.12},
        {"data/sonar.wav", 1.3, 1.7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        SoundFile d = readSoundFile(k.file);
        ASSERT_FALSE(d.samples.empty());
        EXPECT_EQ(d.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_EQ(d.channels, 1);
        EXPECT_EQ(d.rate, 44100);
        double seconds = static_cast<double>(d.frames()) / d.rate;
        EXPECT_GE(seconds, k.minSeconds);
        EXPECT_LE(seconds, k.maxSeconds);
        float loudest = peak(d.samples, 0, d.samples.size());
        EXPECT_GT(loudest, 0.5f);
        EXPECT_LT(loudest, 0.95f);
        // Starting or stopping away from zero would click.
        EXPECT_LT(std::fabs(d.samples.front()), 0.002f);
        EXPECT_LT(std::fabs(d.samples.back()), 0.002f);
    }
}

TEST(Music, IsALongStereoVorbisThatLoopsWithoutAJump) {
    SoundFile d = readSoundFile("data/Vorlane.ogg");
    ASSERT_FALSE(d.samples.empty());
    EXPECT_EQ(d.format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    ASSERT_EQ(d.channels, 2);
    EXPECT_EQ(d.rate, 44100);
    size_t frames = d.frames();
    // The flight starts the music at 89.65 s; there must be plenty after it.
    EXPECT_GE(frames, 100u * 44100u);
    EXPECT_LT(peak(d.samples, 0, d.samples.size()), 0.95f);

    // Going round from the last frame to the first is a step no larger than
    // the steps on either side of the seam.
    for (int ch = 0; ch < 2; ++ch) {
        auto at = [&](size_t frame) { return d.samples[frame * 2 + ch]; };
        float around = 0;
        for (size_t i = 0; i < 2000; ++i) {
            around = std::max(around, std::fabs(at(i + 1) - at(i)));
            around = std::max(around, std::fabs(at(frames - 1 - i) - at(frames - 2 - i)));
        }
        float seam = std::fabs(at(0) - at(frames - 1));
        EXPECT_LE(seam, around) << "channel " << ch;
    }
}

}  // namespace
