// The craft: its camera frame, speed and control inputs, the keys that steer
// it and the fixed step that turns, moves and collides it with the world.
//
// Units: world units (the world is the unit cube), seconds, radians. State is
// held in 32-bit floats; the rotations are computed in double and stored back
// as floats. The frame is never re-normalised or re-orthogonalised: rounding
// drift is part of the flight, and replaying the same keys gives the same
// frame to the bit.
//
// Each step runs, in order:
//   1. roll:   right' = rot(right, view, h*rollRate)
//   2. pitch:  view'  = rot(view, right', h*pitchRate)   (+1: nose down)
//   3-4. thrust and quadratic drag (coefficient 2000), one float result
//   5. candidate position: cand = pos + speed*view'*h   (new speed, new view)
//   6. motor: |speed| summed; one `motor` sound each time the sum passes 0.1
//   7. sonar with the position before the move
//   8. collision: the cell `locate` finds for cand decides
//        empty       -> pos = cand
//        data voxel  -> pick-up; the third ends the step at once (returns true)
//        solid voxel -> `bam` and removal above 0.015, `bonk` above 0.002
//      a voxel (data or solid) then bounces: speed = -speed*0.5, pos stays
//   9. up:     up' = rot(rot(up, view, h*rollRate), right', h*pitchRate)
//  10. ping glow decay
//  11. clock += h
//  12. view, up and right take their new values
// rot(v, k, a) is Rodrigues' formula: v cos a + (k x v) sin a + k (k.v)(1 - cos a).
//
// Full thrust from rest reaches about 0.0076 after 1 s, 0.0155 after 5 s and
// settles near 0.01567 (never above 0.01568); drag alone never changes the
// sign of the speed. Points outside the unit cube wrap, so the world repeats.
#pragma once

#include "flight/Mission.h"
#include "flight/Keys.h"
#include "flight/SoundCues.h"
#include "world/Octree.h"
#include "world/Vec3.h"

// Start of the flight phase: in empty space near the middle of the world.
constexpr Vec3 startPosition = {0.583f, 0.655f, 0.514f};

// The fixed step: the float nearest to 1/60. Every product with h uses this
// float; it is widened to double when added to a simulated clock.
constexpr float stepLength = 1.0f / 60.0f;

// Speeds (in magnitude, strictly above) at which a hit on a solid voxel
// knocks it out with a `bam`, and at which it sounds a `bonk`.
constexpr float knockOutSpeed = 0.015f;
constexpr float bonkSpeed = 0.002f;

struct CameraFrame {
    Vec3 pos;    // craft position
    Vec3 view;   // direction of travel, image centre
    Vec3 up;     // screen-up
    Vec3 right;  // screen-right; right x up = view at the start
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
    MissionState* mission = nullptr;  // held by the entry function; must be set
    double clock = 0.0;               // the flight phase's simulated clock
};

// The start frame: pos (0.583, 0.655, 0.514), view +z, up +y, right +x; the
// craft at rest.
void beginFlight(CameraFrame& camera, CraftState& craft);

// Once per frame, before the steps: thrust, roll and pitch inputs, hand
// positions, and the clap/snap sounds of the grips.
//   thrust: W +0.5, else S -0.5, else 0 (W wins).
//   roll:   Left +1 (hands -1, +1), else Right -1 (hands +1, -1), else 0
//           (hands 0, 0). Left wins.
//   pitch:  Up +1 (both hands +1 on top of the roll's), else Down -1 (both
//           -1), else 0 (hands as the roll left them). Up wins.
// Per axis at most one sound a frame: `clap` when a key takes the axis from
// rest or from the other direction (a direct switch claps, never snaps),
// `snap` when the axis comes back to rest. Holding a key is silent.
void readFlightControls(CraftState& craft, const Keys& keys, SoundCues& sounds);

// Steps 3 and 4 as one computation: the speed after thrust and drag, in
// float arithmetic, stored once.
//   s = speed + thrust*h*h;  s > 0 ? s - s*s*2000*h*h : s + s*s*2000*h*h
float thrustAndDrag(float speed, float thrust);

// One step of length h on the world `world` (see the list above).
// Returns true when this step collected the third data voxel; the step then
// stops at once: no bounce, no up vector, no glow decay, no clock advance,
// and the camera frame keeps its values from before the step.
bool stepFlight(FlightState& flight, Octree* world, SoundCues& sounds);
