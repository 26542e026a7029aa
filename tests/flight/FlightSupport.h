// Shared helpers of the flight tests: key sets written as letters, hand-made
// octrees small enough to see at a glance, and a craft set up to hit them.
#pragma once

#include <cmath>
#include <string>

#include "flight/Flight.h"
#include "flight/Mission.h"
#include "CountedSounds.h"
#include "flight/Keys.h"
#include "world/Octree.h"

// "W", "S", "L"(eft), "R"(ight), "U"(p), "D"(own) in any combination; other
// characters (spaces, '-') are ignored.
inline Keys keysOf(const std::string& held) {
    Keys k;
    for (char c : held) {
        switch (c) {
            case 'W': k.w = true; break;
            case 'S': k.s = true; break;
            case 'L': k.left = true; break;
            case 'R': k.right = true; break;
            case 'U': k.up = true; break;
            case 'D': k.down = true; break;
            default: break;
        }
    }
    return k;
}

// A world with nothing in it: every lookup ends at the root, which is empty.
struct EmptyWorld {
    Octree tree;
};

// A world whose only content is one cube, the root's octant 1: x and y in
// [0, 0.5), z in [0.5, 1). Its record is solid unless made a data voxel.
struct OneCubeWorld {
    Octree tree = cubesAtOctants({{1, {10, 20, 30, flagSolid}}});

    void makeDataVoxel(int index) {
        tree = cubesAtOctants({{1, {static_cast<uint8_t>(index), 0, 0, flagData}}});
    }
    // The cube's node, found at its centre; still the cube after a knock-out.
    Cell cube() const { return locate(tree, 0.25f, 0.25f, 0.75f); }
    const VoxelColor* leaf() const { return leafOf(tree, cube()); }
};

// Just below the cube's lower z face, in the middle of it.
constexpr Vec3 besideCube = {0.25f, 0.25f, 0.49999f};

// A flight at `pos`, view +z (or -z for viewSign < 0, keeping right x up =
// view), speed as given, no input.
inline FlightState craftAt(Vec3 pos, float speed, MissionState& mission, int viewSign = 1) {
    FlightState f;
    f.camera.pos = pos;
    if (viewSign > 0) {
        f.camera.view = {0, 0, 1};
        f.camera.right = {1, 0, 0};
    } else {
        f.camera.view = {0, 0, -1};
        f.camera.right = {-1, 0, 0};
    }
    f.camera.up = {0, 1, 0};
    f.craft.speed = speed;
    f.mission = &mission;
    return f;
}

// A flight as the flight phase begins it: the start frame, the craft at rest,
// the mission's sonar reset.
inline FlightState startedFlight(MissionState& mission) {
    FlightState f;
    f.mission = &mission;
    beginFlight(f.camera, f.craft);
    beginMission(mission);
    return f;
}

// The speed to start a coasting step with (no thrust) so that, after the
// step's drag, the craft moves at exactly `target`. Drag shrinks the
// magnitude with a slope below 1, so every float near `target` is reached.
inline float speedBeforeDrag(float target) {
    const float toward = target > 0 ? 1.0f : -1.0f;
    float s = target;
    while (std::fabs(thrustAndDrag(s, 0.0f)) < std::fabs(target)) s = std::nextafter(s, toward);
    return s;
}

inline bool sameVec(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
