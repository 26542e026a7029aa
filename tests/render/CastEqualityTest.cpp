// The flight cast against the plain single-thread cast it replaced: the same
// words drawn, the same pixels, texel for texel, whatever the camera, glow,
// clock, stream state and number of threads; in the world as grown and in a
// world with many voxels knocked out; at the glows where the cast changes
// what it works out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "plain/PlainCast.h"
#include "plain/PlainTraversal.h"
#include "render/ViewCast.h"
#include "world/GeneratedWorld.h"
#include "world/MTRand.h"
#include "world/WorldGrowth.h"

namespace {

Vec3 unitVector(std::mt19937& rng) {
    std::normal_distribution<float> normal;
    for (;;) {
        const Vec3 v{normal(rng), normal(rng), normal(rng)};
        const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (n > 1e-3f) return {v.x / n, v.y / n, v.z / n};
    }
}

// A random frame: view and up unit vectors (not quite orthogonal, as in a
// long flight), right = up x view; the eye inside the cube, outside it, on
// a cell boundary, or at the start.
CameraFrame randomCamera(std::mt19937& rng, int kind) {
    std::uniform_real_distribution<float> inside(0.0f, 1.0f), around(-0.6f, 1.6f);
    Vec3 pos;
    switch (kind % 4) {
    case 0: pos = {inside(rng), inside(rng), inside(rng)}; break;
    case 1: pos = {around(rng), around(rng), around(rng)}; break;
    case 2: pos = {0.5f, static_cast<float>(rng() % 1024) / 1024.0f, inside(rng)}; break;
    default: pos = startPosition; break;
    }
    const Vec3 view = unitVector(rng);
    Vec3 up = unitVector(rng);
    const float d = up.x * view.x + up.y * view.y + up.z * view.z;
    up = {up.x - d * view.x, up.y - d * view.y, up.z - d * view.z};
    const float n = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
    up = {up.x / n, up.y / n, up.z / n};
    const Vec3 right = {up.y * view.z - up.z * view.y, up.z * view.x - up.x * view.z,
                        up.x * view.y - up.y * view.x};
    return {pos, view, up, right};
}

// Casts one frame both ways from stream state `state` and compares every
// texel and the stream's next word, for 1, 2 and 3 threads.
void compareFrame(const Octree& world, const plain::OctreeNode* plainRoot, const CameraFrame& camera,
                  float glow, double clock, uint32_t state) {
    FlightCastWork works[] = {FlightCastWork(1), FlightCastWork(2), FlightCastWork(3)};
    FrameImage reference, image;
    mtRand.seed(state);
    plain::castFlightView(reference, plainRoot, camera, glow, clock);
    const uint32_t next = mtRand.next();
    for (FlightCastWork& work : works) {
        mtRand.seed(state);
        castFlightView(work, image, &world, camera, glow, clock);
        ASSERT_EQ(mtRand.next(), next) << work.threads << " threads, glow " << glow;
        ASSERT_TRUE(image.texels == reference.texels)
            << work.threads << " threads, glow " << glow << ", eye " << camera.pos.x << "," << camera.pos.y
            << "," << camera.pos.z;
    }
}

// Casts `frames` random frames both ways and compares every texel and the
// stream's next word, for 1, 2 and 3 threads.
void compareFrames(const Octree& world, const plain::OctreeNode* plainRoot, uint32_t seed, int frames) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> glowOf(0.0f, 2.0f);
    std::uniform_real_distribution<double> clockOf(0.0, 20.0);
    std::unique_ptr<FlightCastWork> works[] = {std::make_unique<FlightCastWork>(1),
                                               std::make_unique<FlightCastWork>(2),
                                               std::make_unique<FlightCastWork>(3)};
    FrameImage reference, image;
    for (int frame = 0; frame < frames; ++frame) {
        const CameraFrame camera = randomCamera(rng, frame);
        const float glow = frame % 3 == 0 ? 0.0f : frame % 3 == 1 ? 0.05f + glowOf(rng) : 0.05f;
        const double clock = clockOf(rng);
        const uint32_t state = static_cast<uint32_t>(rng());
        mtRand.seed(state);
        plain::castFlightView(reference, plainRoot, camera, glow, clock);
        const uint32_t next = mtRand.next();
        for (const auto& work : works) {
            mtRand.seed(state);
            castFlightView(*work, image, &world, camera, glow, clock);
            ASSERT_EQ(mtRand.next(), next) << "frame " << frame << ", " << work->threads << " threads";
            ASSERT_TRUE(image.texels == reference.texels)
                << "frame " << frame << ", " << work->threads << " threads, eye " << camera.pos.x << ","
                << camera.pos.y << "," << camera.pos.z;
        }
    }
}

}  // namespace

TEST(CastEquality, FlightCastIsThePlainCastTexelForTexel) {
    compareFrames(*worldWithDataVoxels(), plainWorldWithDataVoxels(), 2718, 40);
}

TEST(CastEquality, SoInAWorldWithManyVoxelsKnockedOut) {
    // Both forms grown afresh, then the same voxels removed from both: every
    // voxel centred on every third layer of a thick slab through the middle.
    Octree world;
    mtRand.seed(worldSeed);
    generateWorld(world);
    plain::OctreeNode* root = plain::newNode();
    mtRand.seed(worldSeed);
    plain::generateWorld(*root);
    int removed = 0;
    for (int i = 0; i < 1024; ++i) {
        for (int k = 0; k < 1024; ++k) {
            for (int j = 400; j < 560; j += 3) {  // every third layer
                const float x = (i + 0.5f) / 1024.0f, y = (j + 0.5f) / 1024.0f, z = (k + 0.5f) / 1024.0f;
                const Cell cell = locate(world, x, y, z);
                if (leafOf(world, cell) == nullptr) continue;
                removeVoxel(world, cell);
                plain::removeVoxel(plain::locate(root, x, y, z));
                ++removed;
            }
        }
    }
    ASSERT_GT(removed, 30000);
    compareFrames(world, root, 31415, 12);
}

TEST(CastEquality, AtTheGlowsWhereTheCastChangesWhatItWorksOut) {
    // At 0.05 and below there is no glow; below 1 every pixel outside the
    // window shows its own w; from 1 on they are all full green, unworked.
    const float below = std::nextafter(1.0f, 0.0f), above = std::nextafter(1.0f, 2.0f);
    const float glows[] = {0.05f, std::nextafter(0.05f, 1.0f), 0.5f, 0.9f, below, 1.0f, above, 7.0f,
                           std::numeric_limits<float>::infinity()};
    const CameraFrame start = {startPosition, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    uint32_t state = 77;
    for (float glow : glows) {
        compareFrame(*worldWithDataVoxels(), plainWorldWithDataVoxels(), start, glow, 0.3, ++state);
    }
}
