// The world as the game generates it (seed 14, the root grown at depth 0
// from grey), in the game's compact form and, for the tests that check the
// compact form against it, in the plain pointer form. Each is built once per
// test binary and shared; tests that change one work on a copy.
#pragma once

#include "plain/PlainOctree.h"
#include "world/MTRand.h"
#include "world/Octree.h"

struct GeneratedWorld {
    Octree tree;
    uint32_t nextWord = 0;  // the first word drawn after generation
};

// The freshly generated world before data voxels are placed.
const GeneratedWorld& grownWorld();

// The world after placing the three data voxels.
Octree* worldWithDataVoxels();

// The same two in the plain form (about 110 MB, grown on first use).
const plain::OctreeNode& plainGrownWorld();
plain::OctreeNode* plainWorldWithDataVoxels();
