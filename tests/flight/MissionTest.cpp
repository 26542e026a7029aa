// The mission on its own: the sonar's nearest target and timing, the music it
// steers, and picking the data voxels up in any order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "FlightSupport.h"

namespace {


// Steps of updateSonar at `pos` until the first ping; 0 if none within
// `limit` steps.
int stepsToFirstPing(MissionState& mission, Vec3 pos, CountedSounds& sounds, int limit) {
    for (int step = 1; step <= limit; ++step) {
        updateSonar(mission, pos, sounds);
        if (sounds.plays[soundSonar] > 0) return step;
    }
    return 0;
}

// From the start position the data voxels lie at squared distances 0.05054
// (index 1), 0.29012 (index 2) and 0.57070 (index 0); a ping is due once the
// timer (a float sum of h) passes 100*d + 0.5 seconds: 5.554 s, 29.512 s and
// 57.570 s. Collected ones do not count.
TEST(Sonar, FirstPingFollowsTheNearestRemainingDataVoxel) {
    const struct {
        const char* label;
        Vec3 pos;
        bool collected[3];
        int firstPing;  // step, 0: none
    } cases[] = {
        {"none collected: index 1", startPosition, {false, false, false}, 334},
        {"others collected: still index 1", startPosition, {true, false, true}, 334},
        {"index 1 collected: index 2", startPosition, {false, true, false}, 1771},
        {"only index 0 left", startPosition, {false, true, true}, 3455},
        {"all collected: silence", startPosition, {true, true, true}, 0},
        {"all farther than 1: silence", {2.0f, 2.0f, 2.0f}, {false, false, false}, 0},
        // h is a little above 1/60: 30 steps make 0.50000018, past 0.5.
        {"on data voxel 2", dataVoxelPositions[2], {false, false, false}, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MissionState mission;
        std::copy(c.collected, c.collected + 3, mission.collected.begin());
        CountedSounds sounds;
        // 7000 steps: the timer passes 100*1 + 0.5, the mark that d = 1 would give.
        EXPECT_EQ(stepsToFirstPing(mission, c.pos, sounds, 7000), c.firstPing);
        if (c.firstPing == 0) {
            EXPECT_GT(mission.sonarTimer, 116.0f);  // kept counting
        }
    }
}

// Far from everything the timer runs on; the first step nearer than 1 pings
// at once if the timer is already past the mark.
TEST(Sonar, TheTimerRunsOnWhileNothingIsInRange) {
    MissionState mission;
    CountedSounds sounds;
    EXPECT_EQ(stepsToFirstPing(mission, {2.0f, 2.0f, 2.0f}, sounds, 600), 0);
    updateSonar(mission, startPosition, sounds);
    EXPECT_EQ(sounds.plays[soundSonar], 1);
    // 601 steps of h, less 150*0.0505 + 0.5: about 10.02 - 8.08.
    EXPECT_NEAR(mission.sonarTimer, 1.935f, 0.002f);
}

// One ping at a given squared distance, with the music at a given volume.
// A volume of 0.001 or less sends the music to 89650 ms before it is set;
// the new volume is min(0.5, 100*d - 0.5), below 0 when very near.
TEST(Sonar, PingSetsTheMusicFromTheDistance) {
    const struct {
        float offset;  // along x from data voxel 2; d = offset^2
        float volumeBefore;
        bool seeks;
        float volumeAfter;
    } cases[] = {
        {0.2f, 1.0f, false, 0.5f},                       // d 0.04
        {0.1f, 0.5f, false, 0.5f},                       // d 0.01: still full
        {0.0866025f, 0.5f, false, 0.25f},                // d 0.0075
        {0.0707107f, 0.25f, false, 0.0f},                // d 0.005
        {0.03f, 0.0f, true, -0.41f},                     // d 0.0009
        {0.0f, -0.41f, true, -0.5f},                     // on the point itself
        {0.1f, 0.001f, true, 0.5f},                      // exactly at the limit
        {0.1f, std::nextafter(0.001f, 1.0f), false, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset) + " volume before " +
                     std::to_string(c.volumeBefore));
        MissionState mission;
        mission.sonarTimer = 100.0f;  // long overdue
        mission.pingGlow = 0.5f;
        CountedSounds sounds;
        sounds.setMusicVolume(c.volumeBefore);
        sounds.musicPositionMs = 12345;
        Vec3 pos = dataVoxelPositions[2];
        pos.x += c.offset;

        updateSonar(mission, pos, sounds);

        EXPECT_EQ(sounds.plays[soundSonar], 1);  // one ping, however overdue
        EXPECT_EQ(sounds.musicPositionMs, c.seeks ? 89650u : 12345u);
        EXPECT_NEAR(sounds.musicVolume(), c.volumeAfter, 2e-5f);
        EXPECT_EQ(mission.pingGlow, 1.5f);
        const float d = c.offset * c.offset;
        EXPECT_NEAR(mission.sonarTimer, 100.0f + stepLength - (150.0f * d + 0.5f), 1e-4f);
    }
}

// Three data voxels in three octants of a hand-made world: voxel i in octant
// 2i + 1 (1, 3, 5).
struct ThreeDataVoxels {
    Octree tree = cubesAtOctants({{1, {0, 0, 0, flagData}}, {3, {1, 0, 0, flagData}}, {5, {2, 0, 0, flagData}}});
    Cell cell(int i) const {
        const int octant = 2 * i + 1;
        return locate(tree, (octant & 4) ? 0.75f : 0.25f, (octant & 2) ? 0.75f : 0.25f, 0.75f);
    }
};

TEST(PickUp, AnyOrderAndOnlyTheThirdCompletes) {
    int order[3] = {0, 1, 2};
    do {
        SCOPED_TRACE("order " + std::to_string(order[0]) + std::to_string(order[1]) +
                     std::to_string(order[2]));
        ThreeDataVoxels world;
        MissionState mission;
        CountedSounds sounds;
        sounds.setMusicVolume(0.3f);
        for (int k = 0; k < 3; ++k) {
            const int i = order[k];
            sounds.musicPositionMs = 5000;
            const Cell cell = world.cell(i);
            ASSERT_NE(leafOf(world.tree, cell), nullptr);
            EXPECT_EQ(pickUpDataVoxel(world.tree, cell, mission, sounds), k == 2);
            EXPECT_EQ(leafOf(world.tree, cell), nullptr);
            EXPECT_EQ(world.cell(i), cell);  // the node stays, empty
            EXPECT_TRUE(mission.collected[i]);
            EXPECT_EQ(std::count(mission.collected.begin(), mission.collected.end(), true), k + 1);
            EXPECT_EQ(sounds.plays[soundGet], k + 1);
            EXPECT_EQ(sounds.musicPositionMs, 0u);  // restarted...
            EXPECT_EQ(sounds.musicVolume(), 0.3f);    // ...at its volume
        }
    } while (std::next_permutation(order, order + 3));
}

TEST(PickUp, AFlaggedRecordWithoutADataIndexCollectsNothing) {
    // The briefing cube's record (r = 255) carries the same flag; were one
    // ever met in the world it must not write past the three flags.
    Octree tree = cubesAtOctants({{0, {255, 0, 0, flagData}}});
    const Cell cell = locate(tree, 0.25f, 0.25f, 0.25f);
    MissionState mission;
    CountedSounds sounds;
    EXPECT_FALSE(pickUpDataVoxel(tree, cell, mission, sounds));
    EXPECT_EQ(leafOf(tree, cell), nullptr);
    EXPECT_EQ(std::count(mission.collected.begin(), mission.collected.end(), true), 0);
}

TEST(Mission, BeginResetsTheSonarButKeepsWhatWasCollected) {
    MissionState mission;
    mission.collected[1] = true;
    mission.sonarTimer = 3.0f;
    mission.pingGlow = 2.0f;
    beginMission(mission);
    EXPECT_EQ(mission.sonarTimer, 0.0f);
    EXPECT_EQ(mission.pingGlow, 0.0f);
    EXPECT_TRUE(mission.collected[1]);
    decayGlow(mission);
    EXPECT_EQ(mission.pingGlow, 0.0f);
    mission.pingGlow = 1.0f;
    decayGlow(mission);
    EXPECT_EQ(mission.pingGlow, 0.9f);
}

}  // namespace
