/*
 * Builds each shared world on its first call and keeps it in a function-local static that is never
 * deleted. Each build reseeds the shared mtRand with worldSeed before growing, so every build
 * draws the same stream whichever one runs first.
 */
#include "world/GeneratedWorld.h"

#include "world/WorldGrowth.h"

namespace {

GeneratedWorld* generate(bool placeData) {
    auto* world = new GeneratedWorld();  // kept for the run, like the game's
    mtRand.seed(worldSeed);
    generateWorld(world->tree);
    // The next word of the stream tells how many words generation drew.
    world->nextWord = mtRand.next();
    // Read before planting, so nextWord depends on the growth alone.
    if (placeData) plantDataVoxels(world->tree);
    return world;
}

plain::OctreeNode* generatePlain(bool placeData) {
    auto* root = plain::newNode();
    mtRand.seed(worldSeed);
    plain::generateWorld(*root);
    if (placeData) plain::plantDataVoxels(*root);
    return root;
}

}  // namespace

const GeneratedWorld& grownWorld() {
    static GeneratedWorld* world = generate(false);
    return *world;
}

Octree* worldWithDataVoxels() {
    static GeneratedWorld* world = generate(true);
    return &world->tree;
}

const plain::OctreeNode& plainGrownWorld() {
    static plain::OctreeNode* root = generatePlain(false);
    return *root;
}

plain::OctreeNode* plainWorldWithDataVoxels() {
    static plain::OctreeNode* root = generatePlain(true);
    return root;
}
