// The 4:3 fit: framebuffer sizes to the viewport the picture is drawn into.
// Expected rectangles worked out by hand: the fitting side fills, the other
// is 4:3 of it rounded down, bars split evenly (odd pixel right or top).
#include <gtest/gtest.h>

#include "game/ScreenFit.h"

namespace {

struct FitCase {
    int width, height;
    bool integerScale;
    ScreenRect expected;
};

}  // namespace

TEST(ScreenFit, LargestCentredRectangle) {
    const FitCase cases[] = {
        {640, 480, false, {0, 0, 640, 480}},          // the classic window: no bars
        {1280, 1024, false, {0, 32, 1280, 960}},      // 5:4, bars top and bottom
        {1920, 1080, false, {240, 0, 1440, 1080}},    // 16:9, bars left and right
        {2560, 1440, false, {320, 0, 1920, 1440}},
        {3840, 2160, false, {480, 0, 2880, 2160}},
        {320, 240, false, {0, 0, 320, 240}},          // smaller than the screen: scaled down
        {641, 480, false, {0, 0, 640, 480}},          // the spare column is the right bar
        {1000, 1000, false, {0, 125, 1000, 750}},
        {1001, 700, false, {34, 0, 933, 700}},        // 933.33 wide, rounded down
        {480, 640, false, {0, 140, 480, 360}},        // portrait
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(fitScreen(c.width, c.height, c.integerScale), c.expected)
            << c.width << "x" << c.height;
    }
}

TEST(ScreenFit, IntegerScaleTakesWholeMultiplesOnly) {
    const FitCase cases[] = {
        {640, 480, true, {0, 0, 640, 480}},
        {1920, 1080, true, {320, 60, 1280, 960}},    // x2: x3 would need 1440 rows
        {1280, 1024, true, {0, 32, 1280, 960}},
        {1279, 959, true, {319, 239, 640, 480}},     // one short of x2 in both
        {3840, 2160, true, {640, 120, 2560, 1920}},  // x4
        {320, 240, true, {0, 0, 320, 240}},          // no whole multiple: plain fit
        {700, 400, true, {83, 0, 533, 400}},         // too short for x1: plain fit
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(fitScreen(c.width, c.height, c.integerScale), c.expected)
            << c.width << "x" << c.height << " integer";
    }
}

TEST(ScreenFit, NoAreaGivesAnEmptyRectangle) {
    for (const auto& size : {std::pair{0, 0}, std::pair{0, 480}, std::pair{640, 0}, std::pair{-5, 10}}) {
        for (bool integer : {false, true}) {
            EXPECT_EQ(fitScreen(size.first, size.second, integer), ScreenRect{})
                << size.first << "x" << size.second;
        }
    }
}
