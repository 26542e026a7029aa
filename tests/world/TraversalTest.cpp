// The ray query: edge cases on small trees, the tie rules of the child
// stepping, the first hit in the generated world against a brute-force
// search over every voxel the ray passes, and the same hit as the plain
// traversal for rays from anywhere in any direction.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "plain/PlainTraversal.h"
#include "plain/TreeHash.h"
#include "world/GeneratedWorld.h"
#include "world/Traversal.h"

namespace {

// Small hand-built trees: a root with solid children at chosen octants,
// each told apart by its red.
struct SmallTree {
    Octree tree;

    explicit SmallTree(std::initializer_list<int> octants) {
        std::vector<OctantCube> cubes;
        for (int i : octants) cubes.push_back({i, VoxelColor{static_cast<uint8_t>(i), 0, 0, flagSolid}});
        tree = cubesAtOctants(cubes);
    }
    // The record of the cube at `octant`.
    const VoxelColor* at(int octant) const {
        const float lo = 0.25f, hi = 0.75f;
        return leafOf(tree, locate(tree, (octant & 4) ? hi : lo, (octant & 2) ? hi : lo, (octant & 1) ? hi : lo));
    }
};

// A root that is itself one solid cube.
struct SolidRoot {
    Octree tree;
    SolidRoot() {
        plain::OctreeNode root{};
        VoxelColor colour{1, 2, 3, flagSolid};
        root.leaf = &colour;
        tree = compactFrom(root);
    }
    const VoxelColor* record() const { return leafOf(tree, Cell{tree.root, 0}); }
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
        EXPECT_EQ(castRay(solid.tree, c.ox, c.oy, c.oz, c.dx, c.dy, c.dz), nullptr) << c.what;
    }
}

TEST(Traversal, OriginInsideASolidVoxelReturnsItInEveryDirection) {
    SolidRoot solid;
    SmallTree tree({5});
    const float dirs[][3] = {{1, 2, 3}, {-1, 2, -3}, {-0.3f, -0.2f, -0.1f}, {0.5f, -1, 0.1f}};
    for (const auto& d : dirs) {
        EXPECT_EQ(castRay(solid.tree, 0.5f, 0.5f, 0.5f, d[0], d[1], d[2]), solid.record());
        // Octant 5: x upper, y lower, z upper.
        EXPECT_EQ(castRay(tree.tree, 0.7f, 0.2f, 0.9f, d[0], d[1], d[2]), tree.at(5));
    }
}

TEST(Traversal, OriginInEmptySpaceFindsTheVoxelAheadNeverBehind) {
    // Origin in octant 2 (x low, y high, z low); voxels in octant 0 (below
    // it in y) and octant 3 (beyond it in z).
    SmallTree tree({0, 3});
    const float ox = 0.25f, oy = 0.75f, oz = 0.25f;
    EXPECT_EQ(castRay(tree.tree, ox, oy, oz, 0.01f, 0.02f, 1.0f), tree.at(3));
    EXPECT_EQ(castRay(tree.tree, ox, oy, oz, 0.01f, -1.0f, 0.02f), tree.at(0));
    EXPECT_EQ(castRay(tree.tree, ox, oy, oz, 0.01f, 1.0f, 0.02f), nullptr);
    EXPECT_EQ(castRay(tree.tree, ox, oy, oz, -0.01f, 0.02f, -1.0f), nullptr);
}

TEST(Traversal, BriefingOctreeRays) {
    Octree tree;
    buildBriefingOctree(tree);
    const VoxelColor* hit = castRay(tree, 0.25f, 0.25f, -1.0f, 0.05f, -0.05f, 2.0f);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit, leafOf(tree, locate(tree, 0.25f, 0.25f, 0.25f)));
    EXPECT_EQ(hit->flag, flagData);
    EXPECT_EQ(castRay(tree, 0.75f, 0.25f, -1.0f, 0.01f, 0.01f, 1.0f), nullptr);
}

TEST(Traversal, MirroredRayFindsTheMirroredOctant) {
    SmallTree tree({0, 4});
    EXPECT_EQ(castRay(tree.tree, -0.5f, 0.25f, 0.25f, 1.0f, 0.001f, 0.002f), tree.at(0));
    EXPECT_EQ(castRay(tree.tree, 1.5f, 0.25f, 0.25f, -1.0f, 0.001f, 0.002f), tree.at(4));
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

// The children of a node: fn(octant, child cell).
template <typename Fn>
void forEachChild(const Octree& tree, Cell cell, Fn fn) {
    if (cell.depth == voxelDepth) return;
    const uint32_t word = tree.nodes[cell.slot];
    uint32_t k = 0;
    for (int i = 0; i < 8; ++i) {
        if (childMask(word) >> i & 1u) fn(i, Cell{firstChild(word) + k++, cell.depth + 1});
    }
}

void childCorner(const double lo[3], double half, int i, double out[3]) {
    out[0] = lo[0] + ((i & 4) ? half : 0);
    out[1] = lo[1] + ((i & 2) ? half : 0);
    out[2] = lo[2] + ((i & 1) ? half : 0);
}

void bruteSearch(const Octree& tree, Cell cell, const double lo[3], double size, const double o[3],
                 const double d[3], BruteHit& best) {
    double t0, t1;
    if (!slabInterval(o, d, lo, size, t0, t1)) return;
    const double entry = std::max(t0, 0.0);
    if (entry > best.t) return;
    if (const VoxelColor* leaf = leafOf(tree, cell)) {
        if (entry < best.t) best = BruteHit{entry, leaf};
        return;
    }
    forEachChild(tree, cell, [&](int i, Cell child) {
        double clo[3];
        childCorner(lo, size / 2, i, clo);
        bruteSearch(tree, child, clo, size / 2, o, d, best);
    });
}

// The cube of the node that holds a given record.
bool cubeOf(const Octree& tree, Cell cell, const VoxelColor* leaf, const double lo[3], double size,
            double out[4]) {
    if (leafOf(tree, cell) == leaf) {
        out[0] = lo[0], out[1] = lo[1], out[2] = lo[2], out[3] = size;
        return true;
    }
    bool found = false;
    forEachChild(tree, cell, [&](int i, Cell child) {
        double clo[3];
        childCorner(lo, size / 2, i, clo);
        found = found || cubeOf(tree, child, leaf, clo, size / 2, out);
    });
    return found;
}

}  // namespace

TEST(Traversal, FirstHitMatchesBruteForceInTheGeneratedWorld) {
    const Octree& world = grownWorld().tree;
    const Cell root{world.root, 0};
    std::mt19937 rng(20261212);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), signedUnit(-1.0f, 1.0f);
    const double zero[3] = {0, 0, 0};
    int hits = 0, rays = 0;
    while (rays < 1000) {
        const float ox = unit(rng), oy = unit(rng), oz = unit(rng);
        if (leafOf(world, locate(world, ox, oy, oz))) continue;  // start in empty space
        const float dx = signedUnit(rng), dy = signedUnit(rng), dz = signedUnit(rng);
        ++rays;
        const VoxelColor* hit = castRay(world, ox, oy, oz, dx, dy, dz);
        const double o[3] = {ox, oy, oz}, d[3] = {dx, dy, dz};
        BruteHit best;
        bruteSearch(world, root, zero, 1.0, o, d, best);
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
        ASSERT_TRUE(cubeOf(world, root, hit, zero, 1.0, cube));
        double t0, t1;
        ASSERT_TRUE(slabInterval(o, d, cube, cube[3], t0, t1)) << "ray " << rays;
        EXPECT_NEAR(std::max(t0, 0.0), best.t, 1e-5) << "ray " << rays;
    }
    EXPECT_GT(hits, 100);  // the oracle must actually compare hits
}

namespace {

// A ray component: mostly uniform, sometimes +0 or -0, now and then a
// lattice value (so origins fall on slab planes, where a zero direction
// gives NaN parameters).
float component(std::mt19937& rng, float lo, float hi, bool direction) {
    switch (rng() % 8) {
    case 0: return direction ? 0.0f : static_cast<float>(rng() % 2049) / 1024.0f - 0.5f;
    case 1: return direction ? -0.0f : static_cast<float>(rng() % 9) / 8.0f;
    default: return std::uniform_real_distribution<float>(lo, hi)(rng);
    }
}

}  // namespace

// The game's walk against the plain recursion it replaced, in the world with
// its data voxels: from inside and outside the cube, in every direction,
// with zero components, on slab planes and with special values.
TEST(Traversal, SameHitAsThePlainTraversal) {
    const Octree& world = *worldWithDataVoxels();
    const plain::OctreeNode* plainRoot = plainWorldWithDataVoxels();
    const RecordMatch match = matchRecords(*plainRoot, world);
    std::mt19937 rng(4242);
    int hits = 0;
    for (int k = 0; k < 200000; ++k) {
        const bool inside = k % 2 == 0;
        const float lo = inside ? 0.0f : -1.0f, hi = inside ? 1.0f : 2.0f;
        const float o[3] = {component(rng, lo, hi, false), component(rng, lo, hi, false),
                            component(rng, lo, hi, false)};
        const float d[3] = {component(rng, -1, 1, true), component(rng, -1, 1, true),
                            component(rng, -1, 1, true)};
        const VoxelColor* expected = plain::castRay(plainRoot, o[0], o[1], o[2], d[0], d[1], d[2]);
        const VoxelColor* hit = castRay(world, o[0], o[1], o[2], d[0], d[1], d[2]);
        ASSERT_EQ(expected ? match.at(expected) : nullptr, hit)
            << "ray " << k << " from " << o[0] << "," << o[1] << "," << o[2] << " along " << d[0]
            << "," << d[1] << "," << d[2];
        hits += hit != nullptr;
    }
    EXPECT_GT(hits, 10000);

    constexpr float inf = std::numeric_limits<float>::infinity();
    const float specials[][6] = {
        {0.5f, 0.5f, 0.5f, 0, 0, 0},           {0.5f, 0.5f, 0.5f, 0, 0, 1},
        {0.5f, 0.5f, 0.5f, -0.0f, -0.0f, -1},  {0, 0, 0, 1, 0, 0},
        {1, 1, 1, -1, -0.0f, 0},               {0.3f, 0.7f, 0.1f, inf, 1, 1},
        {0.3f, 0.7f, 0.1f, 1, -inf, 0},        {0.3f, 0.7f, 0.1f, quietNaN, 1, 1},
        {quietNaN, 0.5f, 0.5f, 1, 1, 1},       {-inf, 0.5f, 0.5f, 1, 0.1f, 0.1f},
        {0.25f, 0.5f, 0.75f, 1e-30f, 1, 1e-30f}, {0.583f, 0.655f, 0.514f, 0, 0, 1},
    };
    for (const auto& r : specials) {
        const VoxelColor* expected = plain::castRay(plainRoot, r[0], r[1], r[2], r[3], r[4], r[5]);
        EXPECT_EQ(expected ? match.at(expected) : nullptr, castRay(world, r[0], r[1], r[2], r[3], r[4], r[5]))
            << r[0] << "," << r[1] << "," << r[2] << " along " << r[3] << "," << r[4] << "," << r[5];
    }
}

// Bundles of rays from one origin against each ray cast alone: neighbouring
// directions (as from neighbouring pixels), now and then a lane with a
// zero, infinite or NaN component or with other signs than the rest, lanes
// left out, origins inside and outside the cube and on slab planes. Every
// lane width this processor has.
class BundleWidths : public ::testing::TestWithParam<BundleWidth> {};

TEST_P(BundleWidths, BundlesMeetWhatEachRayMeetsAlone) {
    const Octree& world = *worldWithDataVoxels();
    std::mt19937 rng(1618);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), nudge(-0.01f, 0.01f);
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float specials[] = {0.0f, -0.0f, quietNaN, inf, -inf, 1e-30f};
    const VoxelColor* const untouched = &world.colours[0];
    int hits = 0;
    for (int k = 0; k < 20000; ++k) {
        const bool inside = k % 2 == 0;
        const float lo = inside ? 0.0f : -1.0f, hi = inside ? 1.0f : 2.0f;
        const Vec3 o = {component(rng, lo, hi, false), component(rng, lo, hi, false),
                        component(rng, lo, hi, false)};
        const float base[3] = {unit(rng), unit(rng), unit(rng)};
        RayBundle rays;
        for (int l = 0; l < bundleRays; ++l) {
            float d[3] = {base[0] + nudge(rng), base[1] + nudge(rng), base[2] + nudge(rng)};
            if (rng() % 16 == 0) d[rng() % 3] = specials[rng() % 6];
            if (rng() % 16 == 0) d[rng() % 3] *= -1.0f;
            rays.dx[l] = d[0], rays.dy[l] = d[1], rays.dz[l] = d[2];
        }
        const uint32_t lanes = static_cast<uint32_t>(rng()) & ((1u << bundleRays) - 1);
        const VoxelColor* got[bundleRays];
        for (auto& g : got) g = untouched;
        castRayBundle(world, o, rays, lanes, got, GetParam());
        for (int l = 0; l < bundleRays; ++l) {
            if (!(lanes >> l & 1)) {
                EXPECT_EQ(got[l], untouched) << "bundle " << k << " lane " << l << " not cast";
                continue;
            }
            const VoxelColor* alone = castRay(world, o.x, o.y, o.z, rays.dx[l], rays.dy[l], rays.dz[l]);
            ASSERT_EQ(got[l], alone) << "bundle " << k << " lane " << l << " from " << o.x << "," << o.y << ","
                                     << o.z << " along " << rays.dx[l] << "," << rays.dy[l] << "," << rays.dz[l];
            hits += alone != nullptr;
        }
    }
    EXPECT_GT(hits, 2000);
}

INSTANTIATE_TEST_SUITE_P(Traversal, BundleWidths,
                         ::testing::Values(BundleWidth::widest, BundleWidth::avx2, BundleWidth::sse2),
                         [](const ::testing::TestParamInfo<BundleWidth>& info) {
                             return info.param == BundleWidth::widest ? "widest"
                                    : info.param == BundleWidth::avx2 ? "avx2"
                                                                       : "sse2";
                         });
