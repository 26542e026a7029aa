#include "world/GeneratedWorld.h"

namespace {

GeneratedWorld* generate(bool placeData) {
    auto* world = new GeneratedWorld();  // kept for the run, like the game's
    mtRand.seed(14);
    generateOctree(world->root, 0, worldGrey, worldGrey, worldGrey);
    // The next word of the stream tells how many words generation drew.
    world->nextWord = mtRand.next();
    if (placeData) {
        for (int i = 0; i < dataVoxelCount; ++i) {
            const Vec3& p = dataVoxelPositions[i];
            placeDataVoxel(&world->root, i, p.x, p.y, p.z);
        }
    }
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
