// The two casts: window shapes, background and flashing colours, glow, grain,
// orientation, and a pinned hash of the flight view from the start frame.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "render/GlyphCell.h"
#include "render/ViewCast.h"
#include "world/GeneratedWorld.h"
#include "world/MTRand.h"
#include "world/WorldGrowth.h"

namespace {

// A root with the same record in chosen octants.
struct Tree {
    Octree tree;

    Tree(VoxelColor c, std::initializer_list<int> octants) {
        std::vector<OctantCube> cubes;
        for (int i : octants) cubes.push_back({i, c});
        tree = cubesAtOctants(cubes);
    }
};

const CameraFrame lookingUpZ = {{0.5f, 0.5f, 0.1f}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};

// The flight cast's screen coordinates for a pixel, from the same two words
// the cast draws: 2 * ((x - j/99) / 320 - 0.5001).
float flightW(int x, int y, uint32_t word1, uint32_t word2) {
    const float sx = 2.0f * ((static_cast<float>(x) - static_cast<float>(word1 % 100u) / 99.0f) / 320.0f - 0.5001f);
    const float sy = 2.0f * ((static_cast<float>(y) - static_cast<float>(word2 % 100u) / 99.0f) / 240.0f - 0.5001f);
    return 0.5f - sx * sx - sy * sy;
}

template <typename Fn>
void forEachPixel(Fn fn) {
    for (int x = 0; x < FrameImage::width; ++x) {
        for (int y = 0; y < FrameImage::height; ++y) fn(x, y);
    }
}

}  // namespace

TEST(FlightCast, RoundWindowBackgroundAndGlow) {
    Octree empty;
    for (float glow : {0.0f, 0.05f, 1.0f}) {
        FrameImage image;
        mtRand.seed(7);
        std::mt19937 words(7);  // the same stream, to know each pixel's jitter
        FlightCastWork work;
        castFlightView(work, image, &empty, lookingUpZ, glow, 0.0);
        int blanked = 0;
        forEachPixel([&](int x, int y) {
            const uint32_t a = static_cast<uint32_t>(words()), b = static_cast<uint32_t>(words());
            const uint8_t* p = image.texel(x, y);
            if (flightW(x, y, a, b) <= 0.0f) {
                ++blanked;
                const uint8_t green = glow > 0.05f ? 255 : 0;
                EXPECT_TRUE(p[0] == 0 && p[1] == green && p[2] == 0 && p[3] == 0) << x << "," << y;
            } else {
                EXPECT_EQ(p[3], 255) << x << "," << y;
                EXPECT_EQ(p[0], 0);
                EXPECT_EQ(p[2], 16);
                if (glow <= 0.05f) {
                    EXPECT_EQ(p[1], 6);
                } else {
                    EXPECT_GE(p[1], 6);
                }
            }
        });
        // Outside the ellipse: about 1 - (pi/2)/4 of the image.
        EXPECT_GT(blanked, 44000);
        EXPECT_LT(blanked, 49000);
    }
}

TEST(FlightCast, FlashingDataVoxelsAreGreyWithTheSimulatedClock) {
    Tree data(VoxelColor{1, 2, 3, flagData}, {1, 3, 5, 7});  // the whole far half
    for (double clock : {0.0, 0.3, M_PI / 8.0}) {
        FrameImage image;
        FlightCastWork work;
        castFlightView(work, image, &data.tree, lookingUpZ, 0.0f, clock);
        const uint8_t level = flashLevel(clock);
        const uint8_t* centre = image.texel(160, 120);
        EXPECT_EQ(centre[0], level);
        EXPECT_EQ(centre[1], level);
        EXPECT_EQ(centre[2], level);
        EXPECT_EQ(centre[3], 255);
    }
}

TEST(FlightCast, ImageIsUpright) {
    struct Case {
        const char* what;
        std::initializer_list<int> octants;
        bool upperHalfOnly, rightHalfOnly;
    };
    const Case cases[] = {{"above", {3, 7}, true, false}, {"to the right", {5, 7}, false, true}};
    for (const Case& c : cases) {
        Tree tree(VoxelColor{200, 100, 50, flagSolid}, c.octants);
        FrameImage image;
        FlightCastWork work;
        castFlightView(work, image, &tree.tree, lookingUpZ, 0.0f, 0.0);
        int hits = 0;
        forEachPixel([&](int x, int y) {
            if (image.texel(x, y)[0] != 200) return;
            ++hits;
            if (c.upperHalfOnly) {
                EXPECT_GE(y, 119) << c.what;
            }
            if (c.rightHalfOnly) {
                EXPECT_GE(x, 159) << c.what;
            }
        });
        EXPECT_GT(hits, 5000) << c.what;
    }
}

TEST(FlightCast, StartFrameViewIsPinned) {
    const Octree* world = worldWithDataVoxels();
    // The stream as start-up leaves it: generation drew 7,408,006 words.
    mtRand.seed(worldSeed);
    for (uint64_t i = 0; i < worldGrowthWords; ++i) mtRand.next();
    CameraFrame start = {startPosition, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    FrameImage image;
    FlightCastWork work;
    castFlightView(work, image, world, start, 0.0f, 0.0);
    uint64_t hash = 1469598103934665603ull;  // FNV-1a over the shown block
    int voxels = 0;
    forEachPixel([&](int x, int y) {
        const uint8_t* p = image.texel(x, y);
        voxels += p[3] == 255 && !(p[0] == 0 && p[1] == 6 && p[2] == 16);
        for (int i = 0; i < 4; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    });
    EXPECT_GT(voxels, 1000);  // the start view looks at the structure
    EXPECT_EQ(hash, 5457252847183931151ull) << "flight view from the start frame changed";
}

TEST(FlightCast, PixelsDoNotDependOnTheNumberOfThreads) {
    const Octree* world = worldWithDataVoxels();
    const CameraFrame deep = {{0.52f, 0.49f, 0.47f}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    FrameImage reference;
    mtRand.seed(3);
    FlightCastWork single(1);
    castFlightView(single, reference, world, deep, 0.7f, 1.0);
    for (int threads : {2, 3, 7}) {
        FrameImage image;
        mtRand.seed(3);
        FlightCastWork work(threads);
        castFlightView(work, image, world, deep, 0.7f, 1.0);
        EXPECT_TRUE(image.texels == reference.texels) << threads << " threads";
    }
}

TEST(BriefingCast, GrainSaturatesAndTheRingIsNeverHit) {
    Tree bright(VoxelColor{250, 250, 250, flagSolid}, {0, 1, 2, 3, 4, 5, 6, 7});
    FrameImage image;
    castBriefingView(image, &bright.tree, {1, 0, 0}, {0, 1, 0}, [] { return 0.0; });
    int saturated = 0;
    forEachPixel([&](int x, int y) {
        const uint8_t* p = image.texel(x, y);
        if (p[3] == 0) {
            EXPECT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 0) << x << "," << y;
            return;
        }
        for (int i = 0; i < 3; ++i) {
            // A hit is 250 plus grain capped at 255; a miss is grain 0..19.
            EXPECT_TRUE(p[i] >= 250 || p[i] <= 19) << x << "," << y << " channel " << i;
        }
        EXPECT_EQ(p[0], p[1]);
        saturated += p[0] == 255;
    });
    EXPECT_GT(saturated, 1000);
    // sx about 0.72, sy about 0: outside the disc of rays, inside the window.
    const uint8_t* ring = image.texel(237, 120);
    EXPECT_EQ(ring[3], 255);
    EXPECT_LE(ring[0], 19);
    // The corners lie outside the rounded square.
    EXPECT_EQ(image.texel(0, 0)[3], 0);
    EXPECT_EQ(image.texel(319, 239)[3], 0);
}

TEST(BriefingCast, FlaggedCubeFlashesWithTheClock) {
    Octree briefing;
    buildBriefingOctree(briefing);
    const double t = M_PI / 8.0;  // the peak: 128 sin(4t) + 128 = 256, shown as 255
    FrameImage image;
    castBriefingView(image, &briefing, {1, 0, 0}, {0, 1, 0}, [t] { return t; });
    // The eye at (0.251, 0.251, sin t - 1.5) looks along +z at the cube's corner.
    const uint8_t* p = image.texel(160, 120);
    EXPECT_EQ(p[3], 255);
    EXPECT_GE(p[0], 255 - 0);  // the peak with any grain stays 255, never a black flash
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
}

TEST(FlashLevel, TruncatesAndNeverWraps) {
    struct Case {
        double t;
        int level;
    };
    const Case cases[] = {{0.0, 128}, {M_PI / 8.0, 255}, {3.0 * M_PI / 8.0, 0}, {M_PI / 24.0, 192}};
    for (const Case& c : cases) EXPECT_EQ(flashLevel(c.t), c.level) << c.t;
}

TEST(GlyphCell, CellsOfTheSixteenBySixteenGrid) {
    struct Case {
        unsigned char c;
        float u, vTop;
    };
    const Case cases[] = {{0, 0.0f, 1.0f}, {10, 0.625f, 1.0f}, {65, 0.0625f, 0.75f}, {255, 0.9375f, 0.0625f}};
    for (const Case& c : cases) {
        const GlyphCell cell = glyphCell(c.c);
        EXPECT_FLOAT_EQ(cell.u, c.u) << int(c.c);
        EXPECT_FLOAT_EQ(cell.vTop, c.vTop) << int(c.c);
        EXPECT_FLOAT_EQ(cell.vBottom, c.vTop - 0.0625f) << int(c.c);
    }
}
