// Frame pacing: the period from the refresh rate, and the next frame's
// planned start for frames on time, early, a little late and stalled.
#include <gtest/gtest.h>

#include "game/FramePacing.h"

TEST(FramePacing, PeriodFromTheRefreshRate) {
    EXPECT_DOUBLE_EQ(framePeriod(60), 1.0 / 60);
    EXPECT_DOUBLE_EQ(framePeriod(144), 1.0 / 144);
    EXPECT_DOUBLE_EQ(framePeriod(0), 1.0 / 60) << "unknown";
    EXPECT_DOUBLE_EQ(framePeriod(-1), 1.0 / 60) << "unknown";
}

TEST(FramePacing, StartsStayAPeriodApartUnlessAFrameStalls) {
    // Quarter seconds, so every sum is exact.
    struct Case {
        const char* what;
        double planned, now, expected;
    };
    const Case cases[] = {
        {"swap returned at the planned start", 10.0, 10.0, 10.25},
        {"frame done early: wait for the period's end", 10.0, 10.0625, 10.25},
        {"a little late: next one at once, keeping the rhythm", 10.0, 10.375, 10.25},
        {"exactly one period behind: still keeps it", 10.0, 10.5, 10.25},
        {"stalled: start afresh, no burst", 10.0, 13.0, 13.0},
    };
    for (const Case& c : cases) EXPECT_EQ(nextFrameStart(c.planned, c.now, 0.25), c.expected) << c.what;
}
