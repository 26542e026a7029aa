// The craft's motion in an empty world: hanging still, thrust and drag, the
// turns of the frame, the motor sound and where the sonar listens from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "FlightSupport.h"

namespace {

constexpr CameraFrame startFrame = {{0.583f, 0.655f, 0.514f}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};

int totalPlays(const CountedSounds& sounds) {
    int n = 0;
    for (int p : sounds.plays) n += p;
    return n;
}

TEST(Flight, WithNoKeysTheCraftHangsStillAndSilent) {
    EmptyWorld world;
    MissionState mission;
    FlightState f;
    f.mission = &mission;
    f.craft.speed = 1.0f;  // beginFlight must reset the craft too
    beginFlight(f.camera, f.craft);
    beginMission(mission);
    CountedSounds sounds;

    double clock = 0.0;
    // Up to the first sonar ping (step 334) nothing at all may sound.
    for (int step = 1; step <= 333; ++step) {
        readFlightControls(f.craft, Keys{}, sounds);
        ASSERT_FALSE(stepFlight(f, &world.tree, sounds));
        clock += static_cast<double>(stepLength);
        ASSERT_TRUE(sameVec(f.camera.pos, startFrame.pos)) << "step " << step;
        ASSERT_TRUE(sameVec(f.camera.view, startFrame.view)) << "step " << step;
        ASSERT_TRUE(sameVec(f.camera.up, startFrame.up)) << "step " << step;
        ASSERT_TRUE(sameVec(f.camera.right, startFrame.right)) << "step " << step;
        ASSERT_EQ(f.craft.speed, 0.0f);
        ASSERT_EQ(f.clock, clock);
    }
    EXPECT_EQ(totalPlays(sounds), 0);
    EXPECT_EQ(f.craft.motorTravel, 0.0f);
}

// Holding W from rest, and S alongside as its mirror image.
TEST(Flight, FullThrustApproachesTheTopSpeedFromBelow) {
    EmptyWorld world;
    MissionState missionW, missionS;
    FlightState w, s;
    w.mission = &missionW;
    s.mission = &missionS;
    beginFlight(w.camera, w.craft);
    beginFlight(s.camera, s.craft);
    CountedSounds sounds;

    float top = 0.0f;
    float prev = 0.0f;
    for (int step = 1; step <= 3600; ++step) {
        readFlightControls(w.craft, keysOf("W"), sounds);
        readFlightControls(s.craft, keysOf("S"), sounds);
        stepFlight(w, &world.tree, sounds);
        stepFlight(s, &world.tree, sounds);
        const float v = w.craft.speed;
        ASSERT_EQ(s.craft.speed, -v) << "step " << step;
        ASSERT_GE(v, prev) << "step " << step;  // never overshoots and falls back
        prev = v;
        top = std::max(top, v);
        if (step == 60) {
            EXPECT_NEAR(v, 0.0076f, 0.00005f);
        }
        if (step == 300) {
            EXPECT_NEAR(v, 0.0155f, 0.00005f);
        }
    }
    EXPECT_NEAR(w.craft.speed, 0.01567f, 0.000005f);
    EXPECT_LE(top, 0.01568f);
    // It flew along +z, S backwards along the same view.
    EXPECT_GT(w.camera.pos.z, startFrame.pos.z + 0.5f);
    EXPECT_LT(s.camera.pos.z, startFrame.pos.z - 0.5f);
    EXPECT_EQ(w.camera.pos.x, startFrame.pos.x);
}

TEST(Flight, DragAloneSlowsWithoutChangingSign) {
    for (float start : {0.01567f, -0.01567f, 1e-6f}) {
        SCOPED_TRACE("start speed " + std::to_string(start));
        EmptyWorld world;
        MissionState mission;
        FlightState f = craftAt(startFrame.pos, start, mission);
        CountedSounds sounds;
        float prev = start;
        for (int step = 0; step < 20000; ++step) {
            stepFlight(f, &world.tree, sounds);
            const float v = f.craft.speed;
            ASSERT_NE(v, 0.0f) << "step " << step;
            ASSERT_EQ(std::signbit(v), std::signbit(start)) << "step " << step;
            ASSERT_LE(std::fabs(v), std::fabs(prev)) << "step " << step;
            prev = v;
        }
        EXPECT_LT(std::fabs(prev), 0.0001f);
    }
}

// One step of each input from the start frame. The axes are the frame's own,
// so each turn has a closed form: a rotation by a = h*rate in one plane,
// computed in double and rounded once.
TEST(Flight, EachInputTurnsTheFrameItsWay) {
    const struct {
        const char* keys;
        float roll, pitch;
    } cases[] = {{"U", 0, 1}, {"D", 0, -1}, {"L", 1, 0}, {"R", -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        EmptyWorld world;
        MissionState mission;
        FlightState f = startedFlight(mission);
        CountedSounds sounds;
        readFlightControls(f.craft, keysOf(c.keys), sounds);
        stepFlight(f, &world.tree, sounds);

        const double a = static_cast<double>(stepLength);
        const float cosA = static_cast<float>(std::cos(a));
        const float sinA = static_cast<float>(std::sin(a));
        const CameraFrame& cam = f.camera;
        if (c.pitch != 0) {
            // Up: the nose goes down, towards -up; Down the other way.
            const float s = c.pitch * sinA;
            EXPECT_TRUE(sameVec(cam.view, Vec3{0, -s, cosA}));
            EXPECT_TRUE(sameVec(cam.up, Vec3{0, cosA, s}));
            EXPECT_TRUE(sameVec(cam.right, Vec3{1, 0, 0}));
        } else {
            // Left: right turns towards up (the world seems to roll right).
            const float s = c.roll * sinA;
            EXPECT_TRUE(sameVec(cam.right, Vec3{cosA, s, 0}));
            EXPECT_TRUE(sameVec(cam.up, Vec3{-s, cosA, 0}));
            EXPECT_TRUE(sameVec(cam.view, Vec3{0, 0, 1}));
        }
    }
}

float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Rolling and pitching together turns every vector about the right axes
// (roll about the old view, pitch about the new right, up by both), so the
// frame stays orthonormal and right-handed up to rounding drift.
TEST(Flight, SteeringKeepsTheFrameOrthonormal) {
    EmptyWorld world;
    MissionState mission;
    FlightState f = startedFlight(mission);
    CountedSounds sounds;
    const char* script[] = {"LU", "RD", "LD", "RU", "U", "L", "WLU", "SRD"};
    for (int step = 0; step < 1600; ++step) {
        readFlightControls(f.craft, keysOf(script[(step / 100) % 8]), sounds);
        stepFlight(f, &world.tree, sounds);
        const CameraFrame& c = f.camera;
        ASSERT_NEAR(dot(c.view, c.up), 0.0f, 1e-5f) << "step " << step;
        ASSERT_NEAR(dot(c.view, c.right), 0.0f, 1e-5f) << "step " << step;
        ASSERT_NEAR(dot(c.up, c.right), 0.0f, 1e-5f) << "step " << step;
        for (Vec3 v : {c.view, c.up, c.right}) ASSERT_NEAR(dot(v, v), 1.0f, 1e-5f) << "step " << step;
        const Vec3 rxu = cross(c.right, c.up);
        ASSERT_NEAR(rxu.x, c.view.x, 1e-5f);
        ASSERT_NEAR(rxu.y, c.view.y, 1e-5f);
        ASSERT_NEAR(rxu.z, c.view.z, 1e-5f);
    }
    // The steering did turn the frame well away from the start.
    EXPECT_LT(f.camera.view.z, 0.9f);
}

// The motor sounds once each time the summed speed magnitudes pass 0.1, at
// most once a step.
TEST(Flight, MotorSoundsEveryTenthOfTravel) {
    const struct {
        float speed, travel;
        int motors;
        float travelAfter;
    } cases[] = {
        // Drag takes 0.01 to 0.0099444 within the step, before the motor.
        {0.01f, 0.0f, 0, 0.0099444f},
        {0.01f, 0.095f, 1, 0.0049444f},
        {-0.01f, 0.095f, 1, 0.0049444f},  // magnitudes count
        {0.01f, 0.25f, 1, 0.1599444f},    // one sound even when far past
        {0.0f, 0.1f, 0, 0.1f},          // strictly greater than 0.1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + " travel " + std::to_string(c.travel));
        EmptyWorld world;
        MissionState mission;
        FlightState f = craftAt(startFrame.pos, c.speed, mission);
        f.craft.motorTravel = c.travel;
        CountedSounds sounds;
        stepFlight(f, &world.tree, sounds);
        EXPECT_EQ(sounds.plays[soundMotor], c.motors);
        EXPECT_NEAR(f.craft.motorTravel, c.travelAfter, 2e-6f);
    }
}

// The sonar listens from where the craft was before the step's move. The
// timer is set so that the ping is due at exactly one of the two points:
// 0.05 short of data voxel 1 (due above 0.75 s) or one step's travel nearer
// or farther (due above 0.7475 s / 0.7525 s).
TEST(Flight, SonarListensFromThePositionBeforeTheMove) {
    const Vec3 target = dataVoxelPositions[1];
    const struct {
        const char* label;
        int viewSign;
        float timerAfterStep;
        int pings;
    } cases[] = {
        {"closing in: due at the candidate only", 1, 0.749f, 0},
        {"moving away: due at the old position only", -1, 0.751f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EmptyWorld world;
        MissionState mission;
        // At 0.015 a step moves 0.00025 along the view, +z or -z.
        FlightState f = craftAt({target.x, target.y, target.z - 0.05f}, speedBeforeDrag(0.015f),
                                mission, c.viewSign);
        mission.sonarTimer = c.timerAfterStep - stepLength;
        CountedSounds sounds;
        stepFlight(f, &world.tree, sounds);
        EXPECT_EQ(sounds.plays[soundSonar], c.pings);
        EXPECT_NE(f.camera.pos.z, target.z - 0.05f);  // it did move
    }
}

}  // namespace
