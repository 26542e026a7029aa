// The voxel world: the octree records, the seeded generator that grows the
// world, the point lookup used for collisions and pick-ups, the placing of
// the three data voxels, voxel removal and the one-voxel briefing octree.
//
// Frame: a root spans the unit cube [0, 1]^3; a node at depth d spans a cube
// of edge 2^-d. Child index = 4*X + 2*Y + Z, each bit set for the upper half
// on that axis (bit 2 is x, bit 1 is y, bit 0 is z).
//
// Invariant: a node whose `leaf` is non-null has no children. Generation and
// placement keep it; `locate` and the traversal rely on it.
//
// Ownership: nodes and colour records come from an arena that is never
// released; removal and placement only detach. The world root itself lives
// in static storage (`worldRoot`).
#pragma once

#include <cstdint>

#include "world/Vec3.h"

struct VoxelColor {
    uint8_t r, g, b;
    uint8_t flag;  // flagSolid for an ordinary voxel, flagData for a flagged one
};

// Ordinary voxels carry 255 in `flag`, which the view copies as alpha.
constexpr uint8_t flagSolid = 255;
// Data voxels and the briefing cube; for a data voxel `r` is its index 0..2.
constexpr uint8_t flagData = 1;

struct OctreeNode {
    OctreeNode* child[8];  // null: the octant is empty
    VoxelColor* leaf;      // non-null: the node's whole cube is solid
};

// The world's root, static for the whole run.
extern OctreeNode worldRoot;

// Colour the world root starts from.
constexpr uint8_t worldGrey = 127;

// Where the three data voxels are planted (and what the sonar measures to).
constexpr int dataVoxelCount = 3;
constexpr Vec3 dataVoxelPositions[dataVoxelCount] = {
    {0.0374084f, 0.134253f, 0.470935f},
    {0.775865f, 0.676699f, 0.627472f},
    {0.544355f, 0.228584f, 0.840795f},
};

// Grows a random subtree in `node` (whose fields may be uninitialised) at
// `depth`, inheriting the colour (r, g, b). Depth 10 nodes become voxels.
// Draws from `mtRand`; the order of draws is the world's format: per node,
// for each octant in order, a presence word, then (if present) blue, green,
// red and the octant's whole subtree. Colours wrap modulo 256.
void generateOctree(OctreeNode& node, int depth, uint8_t r, uint8_t g, uint8_t b);

// The deepest existing node on the path of the point (never null; the root
// when its child on the path is missing). Coordinates outside [0, 1) wrap.
OctreeNode* locate(OctreeNode* root, float x, float y, float z);

// Turns the node that `locate` finds for the point into data voxel `index`:
// its children are dropped and its record gets r = index, flag = flagData.
void placeDataVoxel(OctreeNode* root, int index, float x, float y, float z);

// Empties the node's cube: clears its `leaf`. The node stays in the tree.
void removeVoxel(OctreeNode* node);

// The briefing octree: `root` gets one child, octant 0 ([0, 0.5)^3), a solid
// cube with the record {255, 0, 0, flagData}, so the view draws it flashing.
void buildBriefingOctree(OctreeNode& root);

// Converts a world coordinate to the 32-bit cell address used by `locate`:
// the low 32 bits of trunc(c * 2^32) formed in float.
uint32_t cellAddress(float c);

// Total node count below and including `node` (for tests and benchmarks).
uint64_t countNodes(const OctreeNode* node);

// Bytes taken by the arena that holds generated nodes and records.
uint64_t arenaBytes();
