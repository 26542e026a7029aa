// The craft: its camera frame, speed and control inputs, the keys that steer
// it and the fixed step that turns, moves and collides it with the world.
//
// Units: world units (the world is the unit cube), seconds, radians. State is
// held in 32-bit floats; the rotations are computed in double and stored back
// as floats. The frame is never re-normalised.
//
// Each step runs, in order: roll, pitch, thrust with drag, the candidate
// position, the motor sound, the sonar (position before the move), the
// collision through `locate`, the up vector, the glow decay and the clock.
#pragma once

#include "flight/Mission.h"
#include "shell/Keys.h"
#include "world/Octree.h"
#include "world/Vec3.h"

struct SoundBank;

// The fixed step: the float nearest to 1/60. Every product with h uses this
// float; it is widened to double when added to a simulated clock.
constexpr float stepLength = 1.0f / 60.0f;

struct CameraFrame {
    Vec3 pos;    // craft position
    Vec3 view;   // direction of travel, image centre
    Vec3 up;     // screen-up
    Vec3 right;  // screen-right
};

struct CraftState {
    float speed = 0.0f;        // along view, world units per second; may be negative
    float thrust = 0.0f;       // +0.5, -0.5 or 0, set every frame
    float rollRate = 0.0f;     // +1, -1 or 0 rad/s; also last frame's roll input
    float pitchRate = 0.0f;    // +1, -1 or 0 rad/s; also last frame's pitch input
    float motorTravel = 0.0f;  // speed magnitudes summed since the last motor sound
    int leftHand = 0;          // -2 .. +2, drawn by the overlay
    int rightHand = 0;         // -2 .. +2
};

// Everything one flight step reads and writes.
struct FlightState {
    CameraFrame camera;
    CraftState craft;
    MissionState* mission = nullptr;  // held by the entry function
    double clock = 0.0;               // the flight phase's simulated clock
};

// The start frame: pos (0.583, 0.655, 0.514), view +z, up +y, right +x; the
// craft at rest.
void beginFlight(CameraFrame& camera, CraftState& craft);

// Once per frame, before the steps: thrust, roll and pitch inputs, hand
// positions, and the clap/snap sounds of the grips.
void readFlightControls(CraftState& craft, const Keys& keys, SoundBank& sounds);

// One step of length h. Returns true when this step collected the third data
// voxel; the step then stops at once (no bounce, no clock advance).
bool stepFlight(FlightState& flight, OctreeNode* worldRoot, SoundBank& sounds);
