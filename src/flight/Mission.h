// The mission: the three data voxels, the sonar that leads to them and the
// pick-up that ends the flight with the third.
//
// MissionState is held by the entry function for the whole run. The collected
// flags are set once at start-up (all false) and never reset; `beginMission`
// resets only the sonar timer and the ping glow. The sonar measures to the
// data voxel positions (points), not to the cubes that placement made.
//
// The music's volume follows the sonar: it changes only at pings, 0.5 while
// the nearest remaining data voxel is at squared distance 0.01 or more,
// falling linearly to 0 at 0.005 and below 0 (passed on unclamped) nearer.
#pragma once

#include <array>

#include "world/Octree.h"
#include "world/Vec3.h"

struct SoundBank;

struct MissionState {
    std::array<bool, dataVoxelCount> collected{};  // by data voxel index
    float sonarTimer = 0.0f;  // seconds counted towards the next ping
    float pingGlow = 0.0f;    // green flash of the view; 0 or more
};

// Start of the flight phase: sonar timer and ping glow to 0.
void beginMission(MissionState& mission);

// One sonar update per flight step, with the craft's position before the
// step's move. At most one ping per step.
void updateSonar(MissionState& mission, Vec3 position, SoundBank& sounds);

// The craft enters `node`, whose leaf is a data voxel: removes it, sets its
// collected flag, plays `get` and rewinds the music to 0 ms. Returns true when
// all three are now collected.
bool pickUpDataVoxel(OctreeNode* node, MissionState& mission, SoundBank& sounds);

// End of every flight step: the ping glow fades by a factor 0.9.
void decayGlow(MissionState& mission);
