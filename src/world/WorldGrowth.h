// WorldGrowth: the world grown exactly as start-up grows it, in one place for
// the game, the benchmark and the tests.
//
// The generator is seeded once with `worldSeed` before anything draws from
// it; growing the world from the root's grey draws `worldGrowthWords` words,
// after which the three data voxels are planted (placement draws nothing).
//
// The order of draws is the world's format: per node, for each octant in
// order, a presence word (bit 0), then, if present, blue, green and red
// words and the octant's whole subtree. Each child's colour drifts from its
// parent's by offset + (word mod range) per channel, offset = 4*depth - 40
// and range = 8*(10 - depth) at the parent's depth, wrapping modulo 256.
// Nodes at depth 10 are voxels.
//
// The compact form is written in one pass: a node's children are written
// side by side once its eighth presence word is drawn, so every block
// follows the blocks of its descendants and the root's word comes last.
#pragma once

#include <cstdint>

#include "world/Octree.h"

constexpr uint32_t worldSeed = 14;

// Words drawn from the generator by growing the world from a freshly seeded
// stream; the next word after them is the first jitter word of the game.
constexpr uint64_t worldGrowthWords = 7408006;

// Grows a random tree into `tree` (whatever it held) from the generator's
// current state, the root inheriting the colour (r, g, b). Throws
// std::length_error should it outgrow the 24-bit indices (the seeded world
// uses about a fifteenth of them). Never inlined, so a debugger can stop
// start-up where the world is grown.
void generateOctree(Octree& tree, uint8_t r, uint8_t g, uint8_t b);

// The world: generateOctree from the root's grey.
void generateWorld(Octree& tree);

// Turns the cells at the three data voxel positions into data voxels.
void plantDataVoxels(Octree& tree);

// Both, in the game's order: what start-up does after "LOADING...".
void growWorld(Octree& tree);
