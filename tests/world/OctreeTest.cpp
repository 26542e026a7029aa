// The generated world for seed 14 in the game's compact form, lookup, data
// voxel placement and removal, and the cell address of every float.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "world/GeneratedWorld.h"
#include "world/Octree.h"
#include "world/WorldGrowth.h"

namespace {

// Every node in pre-order (children in index order): fn(depth, mask, leaf).
template <typename Fn>
void walk(const Octree& tree, uint32_t slot, int depth, Fn& fn) {
    if (depth == voxelDepth) {
        fn(depth, 0u, leafOf(tree, Cell{slot, depth}));
        return;
    }
    const uint32_t word = tree.nodes[slot];
    fn(depth, childMask(word), leafOf(tree, Cell{slot, depth}));
    uint32_t k = 0;
    for (int i = 0; i < 8; ++i) {
        if (childMask(word) >> i & 1u) walk(tree, firstChild(word) + k++, depth + 1, fn);
    }
}

// An independent replay of the growth rule with plain integer sums and the
// standard library's Mersenne Twister, walked alongside the stored tree:
// every stored voxel must be its sum modulo 256.
struct Replay {
    const Octree& tree;
    std::mt19937 words{14};
    uint64_t outOfRange = 0;
    uint64_t mismatches = 0;
    int rootChild0[3] = {};  // r, g, b the replay gives the root's child 0

    void node(uint32_t slot, int depth, int r, int g, int b) {
        if (depth == voxelDepth) {
            if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) ++outOfRange;
            const VoxelColor* c = leafOf(tree, Cell{slot, depth});
            if (!c || c->r != (r & 255) || c->g != (g & 255) || c->b != (b & 255) ||
                c->flag != flagSolid) {
                ++mismatches;
            }
            return;
        }
        const uint32_t word = tree.nodes[slot];
        const int offset = 4 * depth - 40;
        const uint32_t range = 8 * (10 - depth);
        uint32_t k = 0;
        for (int i = 0; i < 8; ++i) {
            // Compared as words: GCC 12.2 at -O2 (tree-vrp) miscompiles this
            // test written with a bool from `words() & 1u`.
            const uint32_t present = static_cast<uint32_t>(words()) & 1u;
            if (present != (childMask(word) >> i & 1u)) {
                ++mismatches;
                return;
            }
            if (!present) continue;
            const int db = offset + static_cast<int>(words() % range);
            const int dg = offset + static_cast<int>(words() % range);
            const int dr = offset + static_cast<int>(words() % range);
            if (depth == 0 && i == 0) {
                rootChild0[0] = r + dr, rootChild0[1] = g + dg, rootChild0[2] = b + db;
            }
            node(firstChild(word) + k++, depth + 1, r + dr, g + dg, b + db);
        }
    }
};

// Follows a path of octants from the root; the cell reached.
Cell follow(const Octree& tree, const std::vector<int>& path) {
    Cell cell{tree.root, 0};
    for (int octant : path) {
        const uint32_t word = tree.nodes[cell.slot];
        EXPECT_TRUE(childMask(word) >> octant & 1u) << "octant " << octant << " at depth " << cell.depth;
        const uint32_t below = childMask(word) & ((1u << octant) - 1u);
        cell = Cell{firstChild(word) + static_cast<uint32_t>(__builtin_popcount(below)), cell.depth + 1};
    }
    return cell;
}

const Cell rootCell(const Octree& tree) { return Cell{tree.root, 0}; }

}  // namespace

TEST(GeneratedWorld, ShapeForSeed14) {
    const Octree& tree = grownWorld().tree;
    std::vector<uint64_t> counts(voxelDepth + 1);
    auto count = [&](int depth, uint32_t, const VoxelColor*) { ++counts[depth]; };
    walk(tree, tree.root, 0, count);
    const std::vector<uint64_t> expected = {1,     4,     18,     69,     272,    1087,
                                            4336,  17314, 69469,  277767, 1111434};
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(countNodes(tree), 1481771u);

    std::vector<int> rootOctants;
    for (int i = 0; i < 8; ++i) {
        if (childMask(tree.nodes[tree.root]) >> i & 1u) rootOctants.push_back(i);
    }
    EXPECT_EQ(rootOctants, (std::vector<int>{0, 2, 5, 7}));
    EXPECT_EQ(leafOf(tree, rootCell(tree)), nullptr);
}

TEST(GeneratedWorld, TakesAWordPerNodeAboveTheVoxelsAndARecordPerVoxel) {
    const Octree& tree = grownWorld().tree;
    // 370,337 words (the root and every node above depth 10) and 1,111,434
    // voxel records after the shared empty record: about 5.7 MiB.
    EXPECT_EQ(tree.nodes.size(), 1481771u - 1111434u);
    EXPECT_EQ(tree.colours.size(), 1111434u + 1u);
    EXPECT_LT(treeBytes(tree), uint64_t{6} << 20);
}

TEST(GeneratedWorld, DrawsExactly7408006Words) {
    std::mt19937 reference(14);
    EXPECT_EQ(worldGrowthWords, 7408006u);
    reference.discard(worldGrowthWords);
    EXPECT_EQ(grownWorld().nextWord, static_cast<uint32_t>(reference()));
}

TEST(GeneratedWorld, ColoursDriftAndWrapModulo256) {
    const Octree& tree = grownWorld().tree;
    Replay replay{tree};
    replay.node(tree.root, 0, 127, 127, 127);
    EXPECT_EQ(replay.mismatches, 0u);
    EXPECT_EQ(replay.outOfRange, 21157u);  // clamping would give these other colours
    // The replay itself on a known case: the root's child 0 gets (141, 131, 95).
    EXPECT_EQ(replay.rootChild0[0], 141);
    EXPECT_EQ(replay.rootChild0[1], 131);
    EXPECT_EQ(replay.rootChild0[2], 95);

    // The first voxel grown: (117, 133, 65).
    const VoxelColor* first = nullptr;
    auto firstLeaf = [&](int, uint32_t, const VoxelColor* leaf) {
        if (!first) first = leaf;
    };
    walk(tree, tree.root, 0, firstLeaf);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->r, 117);
    EXPECT_EQ(first->g, 133);
    EXPECT_EQ(first->b, 65);
    EXPECT_EQ(first->flag, flagSolid);
}

TEST(GeneratedWorld, DataVoxelLookupsStopAtDepthNine) {
    const Octree& grown = grownWorld().tree;
    for (int i = 0; i < dataVoxelCount; ++i) {
        const Vec3& p = dataVoxelPositions[i];
        EXPECT_EQ(locate(grown, p.x, p.y, p.z).depth, 9) << "data voxel " << i;
    }
    // Data voxel 0: octants 0, 1, 3, 1, 5, 0, 2, 4, 5 from the root, then
    // the missing octant 2.
    const Cell atNine = follow(grown, {0, 1, 3, 1, 5, 0, 2, 4, 5});
    const Vec3& p0 = dataVoxelPositions[0];
    EXPECT_EQ(locate(grown, p0.x, p0.y, p0.z), atNine);
    EXPECT_EQ(childMask(grown.nodes[atNine.slot]) >> 2 & 1u, 0u);

    Octree* world = worldWithDataVoxels();
    for (int i = 0; i < dataVoxelCount; ++i) {
        const Vec3& p = dataVoxelPositions[i];
        const Cell cell = locate(*world, p.x, p.y, p.z);
        EXPECT_EQ(cell.depth, 9);  // a cube of edge 1/512, its four voxels gone
        EXPECT_EQ(childMask(world->nodes[cell.slot]), 0u);
        const VoxelColor* leaf = leafOf(*world, cell);
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(leaf->flag, flagData);
        EXPECT_EQ(leaf->r, i);
    }
    EXPECT_EQ(countNodes(*world), 1481771u - 3 * 4);
}

TEST(Lookup, SeedIndependentCases) {
    // A root with one voxel at depth 1 in octant 7 (upper half on all axes).
    Octree tree = cubesAtOctants({{7, {10, 20, 30, flagSolid}}});
    const Cell root = rootCell(tree);

    // A point whose first octant is empty returns the root.
    EXPECT_EQ(locate(tree, 0.1f, 0.1f, 0.1f), root);
    // A point inside the voxel returns its node; after removal, the same
    // node, now empty.
    const Cell voxel = locate(tree, 0.75f, 0.6f, 0.9f);
    EXPECT_EQ(voxel.depth, 1);
    ASSERT_NE(leafOf(tree, voxel), nullptr);
    EXPECT_EQ(leafOf(tree, voxel)->g, 20);
    removeVoxel(tree, voxel);
    EXPECT_EQ(locate(tree, 0.75f, 0.6f, 0.9f), voxel);
    EXPECT_EQ(leafOf(tree, voxel), nullptr);

    // 1.0 converts to 0 and addresses the lower end; values wrap modulo 1.
    EXPECT_EQ(locate(tree, 1.75f, 1.6f, 1.9f), voxel);
    EXPECT_EQ(locate(tree, 1.0f, 1.0f, 1.0f), root);
}

TEST(Lookup, RemovingANodeWithChildrenChangesNothing) {
    Octree tree = cubesAtOctants({{3, {1, 2, 3, flagSolid}}});
    const std::vector<uint32_t> words = tree.nodes;
    removeVoxel(tree, rootCell(tree));
    removeVoxel(tree, locate(tree, 0.9f, 0.1f, 0.1f));  // octant 4 is empty: the root
    EXPECT_EQ(tree.nodes, words);
    const VoxelColor* leaf = leafOf(tree, locate(tree, 0.1f, 0.9f, 0.9f));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->b, 3);
}

TEST(Lookup, PlacementAtAnEmptyFirstOctantTakesTheWholeRoot) {
    Octree tree = cubesAtOctants({{7, {10, 20, 30, flagSolid}}});
    placeDataVoxel(tree, 2, 0.1f, 0.1f, 0.1f);
    const Cell root = rootCell(tree);
    EXPECT_EQ(childMask(tree.nodes[tree.root]), 0u);
    ASSERT_NE(leafOf(tree, root), nullptr);
    EXPECT_EQ(leafOf(tree, root)->r, 2);
    EXPECT_EQ(leafOf(tree, root)->flag, flagData);
    EXPECT_EQ(locate(tree, 0.75f, 0.75f, 0.75f), root);  // octant 7 is gone
    EXPECT_EQ(countNodes(tree), 1u);
}

TEST(Lookup, PlacementInsideAVoxelKeepsItsRecordAndOverwritesTheIndex) {
    Octree tree = cubesAtOctants({{0, {10, 20, 30, flagSolid}}});
    const VoxelColor* record = leafOf(tree, locate(tree, 0.2f, 0.2f, 0.2f));
    placeDataVoxel(tree, 0, 0.2f, 0.2f, 0.2f);
    placeDataVoxel(tree, 1, 0.3f, 0.3f, 0.3f);  // same node: the later index wins
    const VoxelColor* leaf = leafOf(tree, locate(tree, 0.3f, 0.3f, 0.3f));
    EXPECT_EQ(leaf, record);
    EXPECT_EQ(leaf->r, 1);
    EXPECT_EQ(leaf->g, 20);
    EXPECT_EQ(leaf->b, 30);
    EXPECT_EQ(leaf->flag, flagData);
}

TEST(Lookup, PlacementOnARemovedVoxelMakesAFreshRecord) {
    Octree tree = cubesAtOctants({{0, {10, 20, 30, flagSolid}}});
    removeVoxel(tree, locate(tree, 0.2f, 0.2f, 0.2f));
    placeDataVoxel(tree, 2, 0.2f, 0.2f, 0.2f);
    const VoxelColor* leaf = leafOf(tree, locate(tree, 0.2f, 0.2f, 0.2f));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->r, 2);
    EXPECT_EQ(leaf->g, 0);
    EXPECT_EQ(leaf->b, 0);
    EXPECT_EQ(leaf->flag, flagData);
}

TEST(Lookup, BriefingOctreeHoldsOneFlaggedCube) {
    Octree tree;
    buildBriefingOctree(tree);
    EXPECT_EQ(childMask(tree.nodes[tree.root]), 1u);
    EXPECT_EQ(leafOf(tree, rootCell(tree)), nullptr);
    const Cell cube = locate(tree, 0.25f, 0.25f, 0.25f);
    EXPECT_EQ(cube.depth, 1);
    const VoxelColor* c = leafOf(tree, cube);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->r, 255);
    EXPECT_EQ(c->g, 0);
    EXPECT_EQ(c->b, 0);
    EXPECT_EQ(c->flag, flagData);
    EXPECT_EQ(countNodes(tree), 2u);
}

// The address is the low 32 bits of trunc(c * 2^32), worked out by hand
// from each float's exact value. From 2^23 on the product is a multiple of
// 2^32; from 2^31 on the 64-bit integer of the plain formula would overflow
// (undefined behaviour: a build with -fsanitize=float-cast-overflow halts
// on these), and the infinities and NaN have no integer at all: all of
// them address 0. The lookup takes the same address on every axis.
TEST(Lookup, CellAddressOfEveryKindOfFloat) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float c;
        uint32_t address;
    };
    const Case cases[] = {
        {"0", 0.0f, 0u},
        {"-0", -0.0f, 0u},
        {"2^-32", std::ldexp(1.0f, -32), 1u},
        {"smallest subnormal", std::numeric_limits<float>::denorm_min(), 0u},
        {"0.1f = 13421773 * 2^-27", 0.1f, 13421773u * 32u},
        {"0.25", 0.25f, 0x40000000u},
        {"0.5", 0.5f, 0x80000000u},
        {"1.0 wraps to 0", 1.0f, 0u},
        {"1.75", 1.75f, 0xC0000000u},
        {"-0.25: -2^30", -0.25f, 0xC0000000u},
        {"-1.5: -3 * 2^31", -1.5f, 0x80000000u},
        {"8388607.5 = 16777215 * 2^-1", 8388607.5f, 0x80000000u},
        {"2^23", 8388608.0f, 0u},
        {"largest float below 2^31", 2147483520.0f, 0u},
        {"-2^31: exactly -2^63", -2147483648.0f, 0u},
        {"2^31", 2147483648.0f, 0u},
        {"-2^31 - 256", -2147483904.0f, 0u},
        {"1e20", 1e20f, 0u},
        {"largest float", std::numeric_limits<float>::max(), 0u},
        {"lowest float", std::numeric_limits<float>::lowest(), 0u},
        {"+infinity", inf, 0u},
        {"-infinity", -inf, 0u},
        {"NaN", nan, 0u},
        {"-NaN", -nan, 0u},
    };
    // Octant 0 and octant 7 hold cubes told apart by their red.
    const Octree tree = cubesAtOctants({{0, {1, 0, 0, flagSolid}}, {7, {7, 0, 0, flagSolid}}});
    for (const Case& k : cases) {
        EXPECT_EQ(cellAddress(k.c), k.address) << k.what;
        const VoxelColor* leaf = leafOf(tree, locate(tree, k.c, k.c, k.c));
        ASSERT_NE(leaf, nullptr) << k.what;
        EXPECT_EQ(leaf->r, (k.address >> 31) ? 7 : 1) << k.what;
    }
}
