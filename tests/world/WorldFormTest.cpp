// The compact world against the plain pointer octree it replaced: grown from
// the same words they are the same tree node for node, and they stay the
// same through data voxel placement and a long series of knock-outs and
// placements, with every lookup on the way finding the same leaf and every
// ray the same voxel.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "plain/PlainTraversal.h"
#include "plain/TreeHash.h"
#include "world/GeneratedWorld.h"
#include "world/Traversal.h"
#include "world/WorldGrowth.h"

namespace {

bool sameLeaf(const VoxelColor* plainLeaf, const VoxelColor* leaf) {
    if (plainLeaf == nullptr || leaf == nullptr) return plainLeaf == leaf;
    return plainLeaf->r == leaf->r && plainLeaf->g == leaf->g && plainLeaf->b == leaf->b &&
           plainLeaf->flag == leaf->flag;
}

// A point in the middle of a node picked by descending random present
// children of the plain tree: a voxel, unless knocked out.
Vec3 randomTarget(const plain::OctreeNode* root, std::mt19937& rng) {
    double lo[3] = {0, 0, 0}, size = 1.0;
    const plain::OctreeNode* node = root;
    for (;;) {
        int present[8], n = 0;
        for (int i = 0; i < 8; ++i) {
            if (node->child[i]) present[n++] = i;
        }
        if (n == 0) break;
        const int i = present[rng() % n];
        size /= 2;
        lo[0] += (i & 4) ? size : 0;
        lo[1] += (i & 2) ? size : 0;
        lo[2] += (i & 1) ? size : 0;
        node = node->child[i];
    }
    return {static_cast<float>(lo[0] + size / 2), static_cast<float>(lo[1] + size / 2),
            static_cast<float>(lo[2] + size / 2)};
}

// A point anywhere whose lookup stops at depth 4 or deeper: a placement
// there drops what that node held, a four-thousandth of the cube at most.
Vec3 randomDeepPoint(const Octree& tree, std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (;;) {
        const Vec3 p{unit(rng), unit(rng), unit(rng)};
        if (locate(tree, p.x, p.y, p.z).depth >= 4) return p;
    }
}

// Both forms grown from the same stream state.
struct TwoForms {
    Octree tree;
    plain::OctreeNode* root = plain::newNode();  // the arena keeps it
    uint32_t nextWord = 0, plainNextWord = 0;

    explicit TwoForms(uint32_t seed) {
        mtRand.seed(seed);
        generateWorld(tree);
        nextWord = mtRand.next();
        mtRand.seed(seed);
        plain::generateWorld(*root);
        plainNextWord = mtRand.next();
    }
};

}  // namespace

TEST(WorldForm, GrownWorldIsThePlainTreeNodeForNode) {
    const uint64_t plainHash = treeHash(plainGrownWorld());
    EXPECT_EQ(treeHash(grownWorld().tree), plainHash);
    // The plain tree itself, pinned: the world grown from seed 14.
    EXPECT_EQ(plainHash, 13247641318315441505u) << "world for seed 14 changed";
    EXPECT_EQ(countNodes(grownWorld().tree), plain::countNodes(&plainGrownWorld()));
}

TEST(WorldForm, PlantedWorldIsThePlainTreeNodeForNode) {
    EXPECT_EQ(treeHash(*worldWithDataVoxels()), treeHash(*plainWorldWithDataVoxels()));
    EXPECT_NE(treeHash(*worldWithDataVoxels()), treeHash(grownWorld().tree));
}

TEST(WorldForm, OtherSeedsDrawTheSameWordsIntoTheSameTree) {
    for (uint32_t seed : {1u, 20240611u}) {
        TwoForms forms(seed);
        EXPECT_EQ(forms.nextWord, forms.plainNextWord) << "seed " << seed;
        EXPECT_EQ(treeHash(forms.tree), treeHash(*forms.root)) << "seed " << seed;
    }
}

// Knock-outs and placements at random places, most of them on voxels (a
// placement there keeps the tree's shape), one in 400 anywhere in space (a
// placement there drops whatever the lookup's node held below it).
TEST(WorldForm, StaysThePlainTreeThroughKnockOutsAndPlacements) {
    TwoForms forms(worldSeed);
    plantDataVoxels(forms.tree);
    plain::plantDataVoxels(*forms.root);
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int removed = 0, placed = 0;
    for (int round = 0; round < 5; ++round) {
        for (int k = 0; k < 4000; ++k) {
            const bool anywhere = k % 400 == 399;
            const Vec3 p = anywhere ? randomDeepPoint(forms.tree, rng) : randomTarget(forms.root, rng);
            const Cell cell = locate(forms.tree, p.x, p.y, p.z);
            plain::OctreeNode* node = plain::locate(forms.root, p.x, p.y, p.z);
            ASSERT_TRUE(sameLeaf(node->leaf, leafOf(forms.tree, cell))) << "round " << round << " step " << k;
            if (anywhere || rng() % 20 == 0) {
                const int index = static_cast<int>(rng() % 3);
                placeDataVoxel(forms.tree, index, p.x, p.y, p.z);
                plain::placeDataVoxel(forms.root, index, p.x, p.y, p.z);
                ++placed;
            } else {
                removed += node->leaf != nullptr;
                removeVoxel(forms.tree, cell);
                plain::removeVoxel(node);
            }
        }
        ASSERT_EQ(treeHash(forms.tree), treeHash(*forms.root)) << "after round " << round;
    }
    EXPECT_GT(removed, 10000);
    EXPECT_GT(placed, 500);

    // Rays through the changed world meet the same voxels.
    const RecordMatch match = matchRecords(*forms.root, forms.tree);
    std::uniform_real_distribution<float> signedUnit(-1.0f, 1.0f);
    for (int k = 0; k < 20000; ++k) {
        const float o[3] = {unit(rng), unit(rng), unit(rng)};
        const float d[3] = {signedUnit(rng), signedUnit(rng), signedUnit(rng)};
        const VoxelColor* expected = plain::castRay(forms.root, o[0], o[1], o[2], d[0], d[1], d[2]);
        const VoxelColor* hit = castRay(forms.tree, o[0], o[1], o[2], d[0], d[1], d[2]);
        ASSERT_EQ(expected ? match.at(expected) : nullptr, hit) << "ray " << k;
    }
}
