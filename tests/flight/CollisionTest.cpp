// Running into the world: solid hits at the thresholds, knocking voxels out,
// bouncing, flying through the gap, and the world repeating outside the cube.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FlightSupport.h"

namespace {

struct HitCase {
    const char* label;
    Vec3 pos;
    int viewSign;  // -1: the craft faces away and flies backwards into the cube
    float hitSpeed;  // speed after the step's drag, when the cell is looked up
    bool bam, bonk;  // bam also means the voxel is gone
};

const float above015 = std::nextafter(0.015f, 1.0f);
const float above002 = std::nextafter(0.002f, 1.0f);

const HitCase hitCases[] = {
    {"at 0.015", besideCube, 1, 0.015f, false, true},
    {"just above 0.015", besideCube, 1, above015, true, true},
    {"full speed", besideCube, 1, 0.01567f, true, true},
    {"at 0.002", besideCube, 1, 0.002f, false, false},
    {"just above 0.002", besideCube, 1, above002, false, true},
    {"backwards at -0.015", besideCube, -1, -0.015f, false, true},
    {"backwards just beyond -0.015", besideCube, -1, -above015, true, true},
    {"backwards at -0.002", besideCube, -1, -0.002f, false, false},
    {"backwards just beyond -0.002", besideCube, -1, -above002, false, true},
    // Outside the unit cube the world repeats: these meet the same cube.
    {"one world further on", {-0.75f, 1.25f, 1.49999f}, 1, 0.005f, false, true},
    {"one world back, hard", {2.25f, 0.25f, -0.50001f}, 1, 0.01567f, true, true},
};

TEST(Collision, SolidHitsAtAndAroundTheThresholds) {
    for (const HitCase& c : hitCases) {
        SCOPED_TRACE(c.label);
        OneCubeWorld world;
        MissionState mission;
        // Moving backwards against a -z view is moving +z, into the cube.
        FlightState f = craftAt(c.pos, speedBeforeDrag(c.hitSpeed), mission, c.viewSign);
        const CameraFrame before = f.camera;
        CountedSounds sounds;

        EXPECT_FALSE(stepFlight(f, &world.tree, sounds));

        EXPECT_EQ(sounds.plays[soundBam], c.bam ? 1 : 0);
        EXPECT_EQ(sounds.plays[soundBonk], c.bonk ? 1 : 0);
        EXPECT_EQ(world.leaf() == nullptr, c.bam) << "voxel removed";
        EXPECT_EQ(world.cube().depth, 1) << "the node itself stays";
        EXPECT_EQ(f.craft.speed, -c.hitSpeed * 0.5f);
        EXPECT_TRUE(sameVec(f.camera.pos, before.pos));
        EXPECT_TRUE(sameVec(f.camera.view, before.view));
        EXPECT_EQ(f.clock, static_cast<double>(stepLength));
        EXPECT_EQ(sounds.plays[soundGet], 0);
        EXPECT_FALSE(mission.collected[0]);
    }
}

TEST(Collision, MissingTheCubeMovesTheCraft) {
    OneCubeWorld world;
    MissionState mission;
    // Same speed and place, but facing away: it moves off, nothing is hit.
    FlightState f = craftAt(besideCube, 0.01567f, mission, -1);
    CountedSounds sounds;
    stepFlight(f, &world.tree, sounds);
    EXPECT_LT(f.camera.pos.z, besideCube.z);
    EXPECT_GT(f.craft.speed, 0.0f);
    EXPECT_EQ(sounds.plays[soundBonk], 0);
}

TEST(Collision, AfterAKnockOutTheCraftFliesThroughTheGap) {
    OneCubeWorld world;
    MissionState mission;
    FlightState f = craftAt(besideCube, 0.01567f, mission);
    CountedSounds sounds;
    stepFlight(f, &world.tree, sounds);
    ASSERT_EQ(world.leaf(), nullptr);
    ASSERT_LT(f.craft.speed, 0.0f);

    // Thrust turns the craft round: it backs off, comes again and enters
    // where the voxel was, without another hit.
    float deepest = f.camera.pos.z;
    for (int step = 0; step < 600; ++step) {
        readFlightControls(f.craft, keysOf("W"), sounds);
        stepFlight(f, &world.tree, sounds);
        deepest = std::fmax(deepest, f.camera.pos.z);
    }
    EXPECT_GT(f.craft.speed, 0.015f);
    EXPECT_GT(deepest, 0.55f);
    EXPECT_EQ(sounds.plays[soundBam], 1);
    EXPECT_EQ(sounds.plays[soundBonk], 1);
}

// A data voxel is picked up at any speed but 0 and bounces the craft like a
// solid one, without its impact sounds, unless it was the last.
TEST(Collision, DataVoxelIsCollectedAndBouncedOff) {
    for (float hitSpeed : {0.02f, 0.01567f, 0.001f, -0.01f}) {
        SCOPED_TRACE("hit speed " + std::to_string(hitSpeed));
        OneCubeWorld world;
        world.makeDataVoxel(2);
        MissionState mission;
        FlightState f = craftAt(besideCube, speedBeforeDrag(hitSpeed), mission, hitSpeed > 0 ? 1 : -1);
        CountedSounds sounds;
        sounds.musicPositionMs = 4321;

        EXPECT_FALSE(stepFlight(f, &world.tree, sounds));

        EXPECT_EQ(world.leaf(), nullptr);
        EXPECT_TRUE(mission.collected[2]);
        EXPECT_FALSE(mission.collected[0] || mission.collected[1]);
        EXPECT_EQ(sounds.plays[soundGet], 1);
        EXPECT_EQ(sounds.musicPositionMs, 0u);
        EXPECT_EQ(sounds.plays[soundBam] + sounds.plays[soundBonk], 0);
        EXPECT_EQ(f.craft.speed, -hitSpeed * 0.5f);
        EXPECT_TRUE(sameVec(f.camera.pos, besideCube));
        EXPECT_EQ(f.clock, static_cast<double>(stepLength));
    }
}

TEST(Collision, AVeryGentleTouchStillCollects) {
    OneCubeWorld world;
    world.makeDataVoxel(0);
    MissionState mission;
    // From the last float below the cube's face at 1e-5 per second.
    FlightState f = craftAt({0.25f, 0.25f, std::nextafter(0.5f, 0.0f)}, 1e-5f, mission);
    CountedSounds sounds;
    stepFlight(f, &world.tree, sounds);
    EXPECT_TRUE(mission.collected[0]);
    EXPECT_EQ(sounds.plays[soundGet], 1);
    EXPECT_LT(f.craft.speed, 0.0f);
}

// The step that collects the third data voxel stops right there: the craft
// keeps its frame and speed, nothing bounces, turns, fades or ticks.
TEST(Collision, TheThirdDataVoxelEndsTheStepAtOnce) {
    OneCubeWorld world;
    world.makeDataVoxel(1);
    MissionState mission;
    mission.collected[0] = true;
    mission.collected[2] = true;
    FlightState f = craftAt(besideCube, 0.01f, mission);
    f.clock = 12.5;
    f.craft.rollRate = 1.0f;  // turning, so a late rotation would show
    f.craft.pitchRate = 1.0f;
    mission.pingGlow = 1.0f;
    const CameraFrame before = f.camera;
    CountedSounds sounds;

    EXPECT_TRUE(stepFlight(f, &world.tree, sounds));

    EXPECT_EQ(world.leaf(), nullptr);
    EXPECT_TRUE(mission.collected[1]);
    EXPECT_EQ(sounds.plays[soundGet], 1);
    EXPECT_EQ(sounds.musicPositionMs, 0u);
    EXPECT_EQ(f.clock, 12.5);
    EXPECT_EQ(f.craft.speed, thrustAndDrag(0.01f, 0.0f));  // no bounce
    EXPECT_TRUE(sameVec(f.camera.pos, before.pos));
    EXPECT_TRUE(sameVec(f.camera.view, before.view));
    EXPECT_TRUE(sameVec(f.camera.up, before.up));
    EXPECT_TRUE(sameVec(f.camera.right, before.right));
    EXPECT_EQ(mission.pingGlow, 1.0f);  // no decay
}

}  // namespace
