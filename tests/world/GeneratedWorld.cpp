#include "world/GeneratedWorld.h"

#include "world/WorldGrowth.h"

namespace {

GeneratedWorld* generate(bool placeData) {
    auto* world = new GeneratedWorld();  // kept for the run, like the game's
    mtRand.seed(worldSeed);
    generateWorld(world->root);
    // The next word of the stream tells how many words generation drew.
    world->nextWord = mtRand.next();
    if (placeData) plantDataVoxels(world->root);
    return world;
}

}  // namespace

const GeneratedWorld& plainWorld() {
    static GeneratedWorld* world = generate(false);
    return *world;
}

OctreeNode* worldWithDataVoxels() {
    static GeneratedWorld* world = generate(true);
    return &world->root;
}
