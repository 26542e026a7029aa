// WorldGrowth: the world grown exactly as start-up grows it, in one place for
// the game, the benchmark and the tests.
//
// The generator is seeded once with `worldSeed` before anything draws from
// it; growing the world from the root's grey draws `worldGrowthWords` words,
// after which the three data voxels are planted (placement draws nothing).
#pragma once

#include <cstdint>

#include "world/Octree.h"

constexpr uint32_t worldSeed = 14;

// Words drawn from the generator by growing the world from a freshly seeded
// stream; the next word after them is the first jitter word of the game.
constexpr uint64_t worldGrowthWords = 7408006;

// Generates the world into `root` from the generator's current state.
void generateWorld(OctreeNode& root);

// Turns the cells at the three data voxel positions into data voxels.
void plantDataVoxels(OctreeNode& root);

// Both, in the game's order: what start-up does after "LOADING...".
void growWorld(OctreeNode& root);
