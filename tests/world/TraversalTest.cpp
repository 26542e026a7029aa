// The ray query: edge cases on small trees, the tie rules of the child
// stepping, and the first hit in the generated world against a brute-force
// search over every voxel the ray passes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "world/GeneratedWorld.h"
#include "world/Traversal.h"

namespace {

// Small hand-built trees: a root with solid children at chosen octants.
struct SmallTree {
    OctreeNode root{};
    OctreeNode kids[8]{};
    VoxelColor colours[8]{};

    explicit SmallTree(std::initializer_list<int> octants) {
        for (int i : octants) {
            colours[i] = VoxelColor{static_cast<uint8_t>(i), 0, 0, flagSolid};
            kids[i].leaf = &colours[i];
            root.child[i] = &kids[i];
        }
    }
};

struct SolidRoot {
    VoxelColor colour{1, 2, 3, flagSolid};
    OctreeNode root{};
    SolidRoot() { root.leaf = &colour; }
};

constexpr float quietNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST(Traversal, RaysThatMissTheCube) {
    SolidRoot solid;
    struct Case {
        const char* what;
        float ox, oy, oz, dx, dy, dz;
    };
    const Case cases[] = {
        {"points away", -0.5f, 0.5f, 0.5f, -1.0f, 0.01f, 0.02f},
        {"passes beside", -0.5f, 1.5f, 0.5f, 1.0f, 0.01f, 0.02f},
        {"grazes an edge (tmax == tmin)", -0.5f, 0.5f, 0.2f, 1.0f, 1.0f, 0.25f},
        {"all-NaN direction", 0.5f, 0.5f, 0.5f, quietNaN, quietNaN, quietNaN},
        {"cube behind the origin", 1.5f, 0.5f, 0.5f, 1.0f, 0.01f, 0.02f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(castRay(&solid.root, c.ox, c.oy, c.oz, c.dx, c.dy, c.dz), nullptr) << c.what;
    }
}

TEST(Traversal, OriginInsideASolidVoxelReturnsItInEveryDirection) {
    SolidRoot solid;
    SmallTree tree({5});
    const float dirs[][3] = {{1, 2, 3}, {-1, 2, -3}, {-0.3f, -0.2f, -0.1f}, {0.5f, -1, 0.1f}};
    for (const auto& d : dirs) {
        EXPECT_EQ(castRay(&solid.root, 0.5f, 0.5f, 0.5f, d[0], d[1], d[2]), &solid.colour);
        // Octant 5: x upper, y lower, z upper.
        EXPECT_EQ(castRay(&tree.root, 0.7f, 0.2f, 0.9f, d[0], d[1], d[2]), &tree.colours[5]);
    }
}

TEST(Traversal, OriginInEmptySpaceFindsTheVoxelAheadNeverBehind) {
    // Origin in octant 2 (x low, y high, z low); voxels in octant 0 (below
    // it in y) and octant 3 (beyond it in z).
    SmallTree tree({0, 3});
    const float ox = 0.25f, oy = 0.75f, oz = 0.25f;
    EXPECT_EQ(castRay(&tree.root, ox, oy, oz, 0.01f, 0.02f, 1.0f), &tree.colours[3]);
    EXPECT_EQ(castRay(&tree.root, ox, oy, oz, 0.01f, -1.0f, 0.02f), &tree.colours[0]);
    EXPECT_EQ(castRay(&tree.root, ox, oy, oz, 0.01f, 1.0f, 0.02f), nullptr);
    EXPECT_EQ(castRay(&tree.root, ox, oy, oz, -0.01f, 0.02f, -1.0f), nullptr);
}

TEST(Traversal, BriefingOctreeRays) {
    OctreeNode root;
    buildBriefingOctree(root);
    const VoxelColor* hit = castRay(&root, 0.25f, 0.25f, -1.0f, 0.05f, -0.05f, 2.0f);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit, root.child[0]->leaf);
    EXPECT_EQ(hit->flag, flagData);
    EXPECT_EQ(castRay(&root, 0.75f, 0.25f, -1.0f, 0.01f, 0.01f, 1.0f), nullptr);
}

TEST(Traversal, MirroredRayFindsTheMirroredOctant) {
    SmallTree tree({0, 4});
    EXPECT_EQ(castRay(&tree.root, -0.5f, 0.25f, 0.25f, 1.0f, 0.001f, 0.002f), &tree.colours[0]);
    EXPECT_EQ(castRay(&tree.root, 1.5f, 0.25f, 0.25f, -1.0f, 0.001f, 0.002f), &tree.colours[4]);
}

TEST(Traversal, EntryChildTies) {
    struct Case {
        float tx0, ty0, tz0, txm, tym, tzm;
        int octant;
    };
    const Case cases[] = {
        // x strictly largest: x plane; bits from y and z midpoints.
        {0.5f, 0.1f, 0.2f, 1.0f, 0.4f, 0.6f, 2},
        {0.5f, 0.1f, 0.2f, 1.0f, 0.6f, 0.4f, 1},
        // x ties y: y plane wins.
        {0.5f, 0.5f, 0.2f, 0.4f, 1.0f, 0.6f, 4},
        // x ties z: z plane wins; y ties z: z wins.
        {0.5f, 0.1f, 0.5f, 0.4f, 0.3f, 1.0f, 6},
        {0.1f, 0.5f, 0.5f, 0.4f, 1.0f, 0.3f, 4},
        // A midpoint equal to the entry parameter leaves its bit clear.
        {0.1f, 0.2f, 0.5f, 0.5f, 0.5f, 1.0f, 0},
        // Everything equal: z plane, no bits.
        {0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entryChild(c.tx0, c.ty0, c.tz0, c.txm, c.tym, c.tzm), c.octant)
            << c.tx0 << " " << c.ty0 << " " << c.tz0;
    }
}

TEST(Traversal, NextChildTies) {
    struct Case {
        float qx, qy, qz;
        int next;
    };
    // X, Y, Z successors are 4, 2, 1: the answer names the exit axis.
    const Case cases[] = {
        {1, 2, 3, 4}, {2, 1, 3, 2}, {3, 2, 1, 1},  // strict minimum
        {1, 1, 3, 2},                              // x ties y: y
        {1, 3, 1, 1},                              // x ties z: z
        {3, 1, 1, 1},                              // y ties z: z
        {1, 1, 1, 1},                              // all tie: z
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextChild(c.qx, 4, c.qy, 2, c.qz, 1), c.next) << c.qx << " " << c.qy << " " << c.qz;
    }
}

namespace {

// Brute force: the smallest entry parameter over every solid cube the ray
// line passes through, in double, with no ordering tricks.
struct BruteHit {
    double t = std::numeric_limits<double>::infinity();
    const VoxelColor* leaf = nullptr;
};

bool slabInterval(const double o[3], const double d[3], const double lo[3], double size,
                  double& t0, double& t1) {
    t0 = -std::numeric_limits<double>::infinity();
    t1 = std::numeric_limits<double>::infinity();
    for (int a = 0; a < 3; ++a) {
        const double ta = (lo[a] - o[a]) / d[a], tb = (lo[a] + size - o[a]) / d[a];
        t0 = std::max(t0, std::min(ta, tb));
        t1 = std::min(t1, std::max(ta, tb));
    }
    return t1 >= t0 && t1 >= 0.0;
}

void bruteSearch(const OctreeNode* node, const double lo[3], double size, const double o[3],
                 const double d[3], BruteHit& best) {
    double t0, t1;
    if (!slabInterval(o, d, lo, size, t0, t1)) return;
    const double entry = std::max(t0, 0.0);
    if (entry > best.t) return;
    if (node->leaf) {
        if (entry < best.t) best = BruteHit{entry, node->leaf};
        return;
    }
    const double half = size / 2;
    for (int i = 0; i < 8; ++i) {
        if (!node->child[i]) continue;
        const double clo[3] = {lo[0] + ((i & 4) ? half : 0), lo[1] + ((i & 2) ? half : 0),
                               lo[2] + ((i & 1) ? half : 0)};
        bruteSearch(node->child[i], clo, half, o, d, best);
    }
}

// Entry parameter of the ray into the cube of a given record (found by
// searching the tree for the node that holds it).
bool cubeOf(const OctreeNode* node, const VoxelColor* leaf, const double lo[3], double size,
            double out[4]) {
    if (node->leaf == leaf) {
        out[0] = lo[0], out[1] = lo[1], out[2] = lo[2], out[3] = size;
        return true;
    }
    const double half = size / 2;
    for (int i = 0; i < 8; ++i) {
        if (!node->child[i]) continue;
        const double clo[3] = {lo[0] + ((i & 4) ? half : 0), lo[1] + ((i & 2) ? half : 0),
                               lo[2] + ((i & 1) ? half : 0)};
        if (cubeOf(node->child[i], leaf, clo, half, out)) return true;
    }
    return false;
}

}  // namespace

TEST(Traversal, FirstHitMatchesBruteForceInTheGeneratedWorld) {
    const OctreeNode* world = &plainWorld().root;
    std::mt19937 rng(20261212);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), signedUnit(-1.0f, 1.0f);
    const double zero[3] = {0, 0, 0};
    int hits = 0, rays = 0;
    while (rays < 1000) {
        const float ox = unit(rng), oy = unit(rng), oz = unit(rng);
        if (locate(const_cast<OctreeNode*>(world), ox, oy, oz)->leaf) continue;  // start in empty space
        const float dx = signedUnit(rng), dy = signedUnit(rng), dz = signedUnit(rng);
        ++rays;
        const VoxelColor* hit = castRay(world, ox, oy, oz, dx, dy, dz);
        const double o[3] = {ox, oy, oz}, d[3] = {dx, dy, dz};
        BruteHit best;
        bruteSearch(world, zero, 1.0, o, d, best);
        if (best.leaf == nullptr) {
            EXPECT_EQ(hit, nullptr) << "ray " << rays;
            continue;
        }
        ASSERT_NE(hit, nullptr) << "ray " << rays << " missed a voxel at t=" << best.t;
        ++hits;
        if (hit == best.leaf) continue;
        // A different record is right only when the ray enters it at the same
        // parameter (a shared face or edge).
        double cube[4];
        ASSERT_TRUE(cubeOf(world, hit, zero, 1.0, cube));
        double t0, t1;
        ASSERT_TRUE(slabInterval(o, d, cube, cube[3], t0, t1)) << "ray " << rays;
        EXPECT_NEAR(std::max(t0, 0.0), best.t, 1e-5) << "ray " << rays;
    }
    EXPECT_GT(hits, 100);  // the oracle must actually compare hits
}
