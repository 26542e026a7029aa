// The world as the game generates it: seed 14, the root grown at depth 0 from
// grey, then the three data voxels placed. Built once per test binary (it
// takes about 100 MB and a fraction of a second) and shared read-only;
// tests that change it work on the nodes they restore.
#pragma once

#include "world/MTRand.h"
#include "world/Octree.h"

struct GeneratedWorld {
    OctreeNode root{};
    uint32_t nextWord = 0;  // the first word drawn after generation
};

// The freshly generated world before data voxels are placed.
const GeneratedWorld& plainWorld();

// The world after placing the three data voxels.
OctreeNode* worldWithDataVoxels();
