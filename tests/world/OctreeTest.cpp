// The generated world for seed 14, lookup, data voxel placement and removal.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "world/GeneratedWorld.h"
#include "world/Octree.h"
#include "world/WorldGrowth.h"

namespace {

void countPerDepth(const OctreeNode* node, int depth, std::vector<uint64_t>& counts) {
    if (counts.size() <= static_cast<size_t>(depth)) counts.resize(depth + 1);
    ++counts[depth];
    for (const OctreeNode* c : node->child) {
        if (c) countPerDepth(c, depth + 1, counts);
    }
}

// An independent replay of the growth rule with plain integer sums, walked
// alongside the stored tree: every stored leaf must be its sum modulo 256.
struct Replay {
    std::mt19937 words{14};
    uint64_t outOfRange = 0;
    uint64_t mismatches = 0;

    void walk(const OctreeNode* node, int depth, int r, int g, int b) {
        if (depth == 10) {
            if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) ++outOfRange;
            const VoxelColor* c = node->leaf;
            if (!c || c->r != (r & 255) || c->g != (g & 255) || c->b != (b & 255)) ++mismatches;
            return;
        }
        const int offset = 4 * depth - 40;
        const uint32_t range = 8 * (10 - depth);
        for (int i = 0; i < 8; ++i) {
            const bool present = words() & 1u;
            if (present != (node->child[i] != nullptr)) {
                ++mismatches;
                return;
            }
            if (!present) continue;
            const int db = offset + static_cast<int>(words() % range);
            const int dg = offset + static_cast<int>(words() % range);
            const int dr = offset + static_cast<int>(words() % range);
            walk(node->child[i], depth + 1, r + dr, g + dg, b + db);
        }
    }
};

const VoxelColor* firstLeaf(const OctreeNode* node) {
    if (node->leaf) return node->leaf;
    for (const OctreeNode* c : node->child) {
        if (c) return firstLeaf(c);
    }
    return nullptr;
}

// The octant path that `locate` takes for a point, and where it stops.
std::vector<int> locatePath(const OctreeNode* root, Vec3 p) {
    std::vector<int> path;
    const uint32_t X = cellAddress(p.x), Y = cellAddress(p.y), Z = cellAddress(p.z);
    const OctreeNode* node = root;
    for (uint32_t mask = 0x80000000u;; mask >>= 1) {
        const int index = 4 * ((X & mask) != 0) + 2 * ((Y & mask) != 0) + ((Z & mask) != 0);
        path.push_back(index);
        if (!node->child[index]) return path;  // last entry: the missing child
        node = node->child[index];
    }
}

OctreeNode emptyNode() {
    OctreeNode n{};
    return n;
}

}  // namespace

TEST(GeneratedWorld, ShapeForSeed14) {
    const GeneratedWorld& world = plainWorld();
    std::vector<uint64_t> counts;
    countPerDepth(&world.root, 0, counts);
    const std::vector<uint64_t> expected = {1,     4,     18,     69,     272,    1087,
                                            4336,  17314, 69469,  277767, 1111434};
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(countNodes(&world.root), 1481771u);

    std::vector<int> rootOctants;
    for (int i = 0; i < 8; ++i) {
        if (world.root.child[i]) rootOctants.push_back(i);
    }
    EXPECT_EQ(rootOctants, (std::vector<int>{0, 2, 5, 7}));
    EXPECT_EQ(world.root.leaf, nullptr);
}

TEST(GeneratedWorld, DrawsExactly7408006Words) {
    std::mt19937 reference(14);
    EXPECT_EQ(worldGrowthWords, 7408006u);
    reference.discard(worldGrowthWords);
    EXPECT_EQ(plainWorld().nextWord, static_cast<uint32_t>(reference()));
}

TEST(GeneratedWorld, ColoursDriftAndWrapModulo256) {
    const GeneratedWorld& world = plainWorld();

    // Root child 0 gets (141, 131, 95): its blue, green, red words follow the
    // first presence word.
    std::mt19937 words(14);
    words();
    const int b = 127 - 40 + static_cast<int>(words() % 80);
    const int g = 127 - 40 + static_cast<int>(words() % 80);
    const int r = 127 - 40 + static_cast<int>(words() % 80);
    EXPECT_EQ(r, 141);
    EXPECT_EQ(g, 131);
    EXPECT_EQ(b, 95);

    const VoxelColor* first = firstLeaf(&world.root);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->r, 117);
    EXPECT_EQ(first->g, 133);
    EXPECT_EQ(first->b, 65);
    EXPECT_EQ(first->flag, flagSolid);

    Replay replay;
    replay.walk(&world.root, 0, 127, 127, 127);
    EXPECT_EQ(replay.mismatches, 0u);
    EXPECT_EQ(replay.outOfRange, 21157u);  // clamping would give these other colours
}

TEST(GeneratedWorld, DataVoxelLookupsStopAtDepthNine) {
    const GeneratedWorld& plain = plainWorld();
    for (int i = 0; i < dataVoxelCount; ++i) {
        const std::vector<int> path = locatePath(&plain.root, dataVoxelPositions[i]);
        EXPECT_EQ(path.size(), 10u) << "data voxel " << i;  // nine steps, then the missing child
    }
    EXPECT_EQ(locatePath(&plain.root, dataVoxelPositions[0]),
              (std::vector<int>{0, 1, 3, 1, 5, 0, 2, 4, 5, 2}));

    OctreeNode* world = worldWithDataVoxels();
    for (int i = 0; i < dataVoxelCount; ++i) {
        const Vec3& p = dataVoxelPositions[i];
        OctreeNode* node = locate(world, p.x, p.y, p.z);
        ASSERT_NE(node->leaf, nullptr);
        EXPECT_EQ(node->leaf->flag, flagData);
        EXPECT_EQ(node->leaf->r, i);
        for (OctreeNode* c : node->child) EXPECT_EQ(c, nullptr);
        // Nine steps down to the data voxel, which now has no children.
        const std::vector<int> path = locatePath(world, p);
        EXPECT_EQ(path.size(), 10u);
    }
}

TEST(Lookup, SeedIndependentCases) {
    // A root with one voxel at depth 1 in octant 7 (upper half on all axes).
    OctreeNode root = emptyNode();
    OctreeNode voxel = emptyNode();
    VoxelColor grey{10, 20, 30, flagSolid};
    voxel.leaf = &grey;
    root.child[7] = &voxel;

    // A point whose first octant is empty returns the root.
    EXPECT_EQ(locate(&root, 0.1f, 0.1f, 0.1f), &root);
    // A point inside the voxel returns its node; after removal, the same
    // node, now empty.
    EXPECT_EQ(locate(&root, 0.75f, 0.6f, 0.9f), &voxel);
    removeVoxel(&voxel);
    EXPECT_EQ(locate(&root, 0.75f, 0.6f, 0.9f), &voxel);
    EXPECT_EQ(voxel.leaf, nullptr);

    // 1.0 converts to 0 and addresses the lower end; values wrap modulo 1.
    EXPECT_EQ(cellAddress(1.0f), 0u);
    EXPECT_EQ(cellAddress(0.5f), 0x80000000u);
    EXPECT_EQ(locate(&root, 1.75f, 1.6f, 1.9f), &voxel);
    EXPECT_EQ(locate(&root, 1.0f, 1.0f, 1.0f), &root);
}

TEST(Lookup, PlacementAtAnEmptyFirstOctantTakesTheWholeRoot) {
    OctreeNode root = emptyNode();
    OctreeNode other = emptyNode();
    root.child[7] = &other;
    placeDataVoxel(&root, 2, 0.1f, 0.1f, 0.1f);
    ASSERT_NE(root.leaf, nullptr);
    EXPECT_EQ(root.leaf->r, 2);
    EXPECT_EQ(root.leaf->flag, flagData);
    for (OctreeNode* c : root.child) EXPECT_EQ(c, nullptr);
}

TEST(Lookup, PlacementInsideAVoxelKeepsItsRecordAndOverwritesTheIndex) {
    OctreeNode root = emptyNode();
    OctreeNode voxel = emptyNode();
    VoxelColor colour{10, 20, 30, flagSolid};
    voxel.leaf = &colour;
    root.child[0] = &voxel;
    placeDataVoxel(&root, 0, 0.2f, 0.2f, 0.2f);
    placeDataVoxel(&root, 1, 0.3f, 0.3f, 0.3f);  // same node: the later index wins
    EXPECT_EQ(voxel.leaf, &colour);
    EXPECT_EQ(colour.r, 1);
    EXPECT_EQ(colour.g, 20);
    EXPECT_EQ(colour.b, 30);
    EXPECT_EQ(colour.flag, flagData);
}

TEST(Lookup, BriefingOctreeHoldsOneFlaggedCube) {
    OctreeNode root;
    buildBriefingOctree(root);
    EXPECT_EQ(root.leaf, nullptr);
    ASSERT_NE(root.child[0], nullptr);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(root.child[i], nullptr);
    const VoxelColor* c = root.child[0]->leaf;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->r, 255);
    EXPECT_EQ(c->g, 0);
    EXPECT_EQ(c->b, 0);
    EXPECT_EQ(c->flag, flagData);
    EXPECT_EQ(locate(&root, 0.25f, 0.25f, 0.25f), root.child[0]);
}
