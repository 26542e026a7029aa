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

#include "flight/SoundCues.h"
#include "world/Octree.h"
#include "world/Vec3.h"


struct MissionState {
    std::array<bool, dataVoxelCount> collected{};  // by data voxel index
    float sonarTimer = 0.0f;  // seconds counted towards the next ping
    float pingGlow = 0.0f;    // green flash of the view; 0 or more
};

// Start of the flight phase: sonar timer and ping glow to 0.
void beginMission(MissionState& mission);

// One sonar update per flight step, with the craft's position before the
// step's move. In float arithmetic:
//   d = squared distance to the nearest data voxel not yet collected, capped
//       at 1 (d = 1 when none is nearer, and then nothing pings);
//   sonarTimer += h;
//   a ping is due when sonarTimer > 100*d + 0.5 and d < 1. It then, in order:
//   seeks the music to 89650 ms if its volume is 0.001 or less, sets the
//   volume to min(0.5, 100*d - 0.5), plays `sonar`, takes 150*d + 0.5 off the
//   timer and adds 1 to the ping glow.
// At most one ping per step. While d holds still the pings come every
// 150*d + 0.5 seconds (the due test and the amount taken off differ on
// purpose); from the start position that is about every 8.08 s.
void updateSonar(MissionState& mission, Vec3 position, SoundCues& sounds);

// The craft enters `cell` of `world`, whose leaf is a data voxel (flag
// flagData, r its index 0..2): removes it, sets its collected flag, plays
// `get` and rewinds the music to 0 ms (at its current volume). Returns true
// when all three are now collected, in whatever order they came.
bool pickUpDataVoxel(Octree& world, Cell cell, MissionState& mission, SoundCues& sounds);

// End of every flight step: the ping glow fades by a factor 0.9.
void decayGlow(MissionState& mission);
