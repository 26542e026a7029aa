// The plain pointer octree, as the world was first held: a node of eight
// child pointers and a pointer to its colour record, grown by the same draws
// as the game's world. Kept as the oracle the compact world is checked
// against and as the benchmark's baseline; the game never uses it.
//
// Invariant: a node whose `leaf` is non-null has no children.
// Ownership: nodes and records come from an arena that is never released
// (one per process); removal and placement only detach.
#pragma once

#include <cstdint>

#include "world/Octree.h"

namespace plain {

struct OctreeNode {
    OctreeNode* child[8];  // null: the octant is empty
    VoxelColor* leaf;      // non-null: the node's whole cube is solid
};

// Grows a random subtree in `node` (whose fields may be uninitialised) at
// `depth`, inheriting the colour (r, g, b): per node, for each octant in
// order, a presence word, then (if present) blue, green, red and the
// octant's whole subtree. Depth 10 nodes become voxels.
void generateOctree(OctreeNode& node, int depth, uint8_t r, uint8_t g, uint8_t b);

// The world's growth from the root's grey, and the three data voxels.
void generateWorld(OctreeNode& root);
void plantDataVoxels(OctreeNode& root);

// The deepest existing node on the path of the point (never null).
OctreeNode* locate(OctreeNode* root, float x, float y, float z);

// The node `locate` finds becomes data voxel `index`: children dropped, its
// record (or a new {index, 0, 0, flagData}) gets r = index, flag = flagData.
void placeDataVoxel(OctreeNode* root, int index, float x, float y, float z);

// Clears the node's `leaf`; the node stays in the tree.
void removeVoxel(OctreeNode* node);

// A root whose octant 0 is a solid cube {255, 0, 0, flagData}.
void buildBriefingOctree(OctreeNode& root);

// A fresh node with no children and no leaf, from the arena.
OctreeNode* newNode();
// A fresh record from the arena.
VoxelColor* newColor(VoxelColor c);

uint64_t countNodes(const OctreeNode* node);

// Bytes taken by the arena that holds generated nodes and records.
uint64_t arenaBytes();

}  // namespace plain
