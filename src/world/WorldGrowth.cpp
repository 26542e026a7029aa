#include "world/WorldGrowth.h"

void generateWorld(OctreeNode& root) { generateOctree(root, 0, worldGrey, worldGrey, worldGrey); }

void plantDataVoxels(OctreeNode& root) {
    for (int i = 0; i < dataVoxelCount; ++i) {
        const Vec3& p = dataVoxelPositions[i];
        placeDataVoxel(&root, i, p.x, p.y, p.z);
    }
}

void growWorld(OctreeNode& root) {
    generateWorld(root);
    plantDataVoxels(root);
}
