// Comparing the two forms of the world: one hash over a tree's nodes, taken
// the same way from the plain pointer octree and from the compact one, and
// the plain tree written out in the compact form (for hand-made trees).
//
// The hash is FNV-1a over the nodes in pre-order (children in index order):
// per node its child mask, then 0 for no leaf or 1 and the leaf's four bytes.
// Two trees with the same shape, the same leaves and the same empty nodes
// hash alike, wherever their nodes are stored.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "plain/PlainOctree.h"
#include "world/Octree.h"

uint64_t treeHash(const plain::OctreeNode& root);
uint64_t treeHash(const Octree& tree);

// Plain leaf record -> the compact record of the same node, for trees that
// hash alike: tells whether two traversals met the same voxel.
using RecordMatch = std::unordered_map<const VoxelColor*, const VoxelColor*>;
RecordMatch matchRecords(const plain::OctreeNode& root, const Octree& tree);

// The compact form of a plain tree whose nodes at the voxel depth have no
// children. A leaf record with flag 0 would read as empty space.
Octree compactFrom(const plain::OctreeNode& root);
