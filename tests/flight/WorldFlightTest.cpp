// The craft in the world the game generates (seed 14, data voxels placed):
// where the flight starts, the sonar at rest there, and a scripted flight
// kept as a regression value.
#include <gtest/gtest.h>

#include <vector>

#include "FlightSupport.h"
#include "world/GeneratedWorld.h"

namespace {

// The world as the game grows it, shared by the binary. The scripted flight
// changes it (knock-outs); nothing else here looks at what it changes.
Octree* generatedWorld() { return worldWithDataVoxels(); }

TEST(WorldFlight, StartPositionLiesInEmptySpaceAtDepthSeven) {
    const Octree& world = *generatedWorld();
    CameraFrame cam;
    CraftState craft;
    beginFlight(cam, craft);
    const Cell cell = locate(world, cam.pos.x, cam.pos.y, cam.pos.z);
    EXPECT_EQ(cell.depth, 7);
    EXPECT_NE(childMask(world.nodes[cell.slot]), 0u);  // a node with children...
    EXPECT_EQ(leafOf(world, cell), nullptr);           // ...the point's octant empty
}

// At rest at the start the sonar hears data voxel 1 (squared distance
// 0.0505): first ping at step 334 (5.57 s), then every 150*d + 0.5 = 8.08 s,
// each setting the music to 0.5.
TEST(WorldFlight, AtRestTheSonarPingsEveryEightSeconds) {
    Octree* root = generatedWorld();
    MissionState mission;
    FlightState f = startedFlight(mission);
    CountedSounds sounds;
    sounds.setMusicVolume(1.0f);

    std::vector<int> pingSteps;
    for (int step = 1; step <= 2000; ++step) {
        readFlightControls(f.craft, Keys{}, sounds);
        ASSERT_FALSE(stepFlight(f, root, sounds));
        if (sounds.plays[soundSonar] > static_cast<int>(pingSteps.size())) {
            pingSteps.push_back(step);
            EXPECT_EQ(sounds.musicVolume(), 0.5f);
            EXPECT_NEAR(mission.pingGlow, 0.9f, 1e-3f);  // +1, then this step's decay
        }
    }
    // Steps 334, 819, 1304, 1788: 485, 485 and 484 steps apart.
    ASSERT_EQ(pingSteps.size(), 4u);
    EXPECT_EQ(pingSteps[0], 334);
    for (size_t i = 1; i < pingSteps.size(); ++i) {
        const double interval = (pingSteps[i] - pingSteps[i - 1]) * static_cast<double>(stepLength);
        EXPECT_NEAR(interval, 8.08, 0.017) << "ping " << i;
    }
    EXPECT_EQ(sounds.musicPositionMs, 0u);  // never silent, never sought
    EXPECT_EQ(sounds.plays[soundSonar], 4);
    EXPECT_EQ(sounds.plays[soundMotor] + sounds.plays[soundClap] + sounds.plays[soundSnap], 0);
}

// Keys per frame, one step per frame, from the start of the flight in the
// freshly generated world. The arithmetic is exact to the bit, so the final
// frame and the sounds are pinned exactly: any change in the order of the
// steps, the precision of a rotation or the thresholds moves them.
struct ScriptLeg {
    int frames;
    const char* keys;
};

const ScriptLeg script[] = {
    {30, "WLU"}, {300, "W"},  {60, "U"},   {200, "W"},   {40, "SR"},  {100, "S"},
    {30, "WRD"}, {400, "W"},  {20, "WLR"}, {30, "WUD"},  {120, "WU"}, {300, "W"},
    {25, "LD"},  {60, ""},    {150, "W"},  {45, "WL"},   {600, "W"},
};

TEST(WorldFlight, ScriptedFlightRegression) {
    Octree* root = generatedWorld();
    MissionState mission;
    FlightState f = startedFlight(mission);
    CountedSounds sounds;
    // As the flight's sounds leave the music: full volume, 89.65 s in.
    sounds.setMusicVolume(1.0f);
    sounds.setMusicPosition(89650);

    for (const ScriptLeg& leg : script) {
        const Keys keys = keysOf(leg.keys);
        for (int i = 0; i < leg.frames; ++i) {
            readFlightControls(f.craft, keys, sounds);
            ASSERT_FALSE(stepFlight(f, root, sounds));
        }
    }

    // The flight knocks one voxel out on its way (bam) and bumps into
    // others; no data voxel is met.
    const CameraFrame& c = f.camera;
    EXPECT_EQ(c.pos.x, 0.455296814f);
    EXPECT_EQ(c.pos.y, 0.48519668f);
    EXPECT_EQ(c.pos.z, 0.371201038f);
    EXPECT_EQ(c.view.x, -0.64031893f);
    EXPECT_EQ(c.view.y, -0.362686902f);
    EXPECT_EQ(c.view.z, -0.677089572f);
    EXPECT_EQ(c.up.x, -0.374360025f);
    EXPECT_EQ(c.up.y, -0.62236172f);
    EXPECT_EQ(c.up.z, 0.687401593f);
    EXPECT_EQ(c.right.x, 0.670706272f);
    EXPECT_EQ(c.right.y, -0.693630993f);
    EXPECT_EQ(c.right.z, -0.262734026f);
    EXPECT_EQ(f.craft.speed, 0.0156724043f);

    const struct {
        SoundId id;
        int plays;
    } expectedPlays[] = {
        {soundMusic, 0}, {soundBam, 1},    {soundBonk, 5},  {soundClap, 11},
        {soundSnap, 11}, {soundGet, 0},    {soundMotor, 301}, {soundSonar, 4},
    };
    for (const auto& e : expectedPlays) EXPECT_EQ(sounds.plays[e.id], e.plays) << "sound " << e.id;
    EXPECT_EQ(sounds.musicPositionMs, 89650u);
    EXPECT_FALSE(mission.collected[0] || mission.collected[1] || mission.collected[2]);
}

}  // namespace
