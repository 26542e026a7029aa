// castRayBundle: walks the bundle's rays (BundleWalk.h) on the widest lane
// kind the processor has and the caller allows.
#include "world/BundleWalk.h"
#include "world/Traversal.h"

namespace {

static_assert(bundleRays == 16, "a 4 x 4 block: sixteen AVX-512 lanes, two AVX2 halves or four SSE2 quarters");

// The SSE2 walk takes four rays at a time: the 2 x 2 quarters of the block,
// which stay together longer than its rows would.
constexpr int quarterLanes[4][4] = {{0, 1, 4, 5}, {2, 3, 6, 7}, {8, 9, 12, 13}, {10, 11, 14, 15}};

void castQuarters(const Octree& tree, Vec3 origin, const RayBundle& rays, LaneSet lanes, const VoxelColor** hits) {
    for (const int(&quarter)[4] : quarterLanes) {
        float dx[4], dy[4], dz[4];
        LaneSet four = 0;
        for (int i = 0; i < 4; ++i) {
            dx[i] = rays.dx[quarter[i]];
            dy[i] = rays.dy[quarter[i]];
            dz[i] = rays.dz[quarter[i]];
            four |= (lanes >> quarter[i] & 1u) << i;
        }
        if (four == 0) continue;
        const VoxelColor* got[4] = {};
        castLanes<bundle::Lanes4>(tree, origin, dx, dy, dz, four, got);
        for (int i = 0; i < 4; ++i) {
            if (four >> i & 1u) hits[quarter[i]] = got[i];
        }
    }
}

// The AVX2 walk takes the block's two 4 x 2 halves, lanes 0-7 and 8-15.
void castHalves(const Octree& tree, Vec3 origin, const RayBundle& rays, LaneSet lanes, const VoxelColor** hits) {
    for (int first = 0; first < bundleRays; first += 8) {
        const LaneSet eight = lanes >> first & 255u;
        if (eight != 0) {
            bundle::castLanesAvx2(tree, origin, rays.dx + first, rays.dy + first, rays.dz + first, eight,
                                  hits + first);
        }
    }
}

}  // namespace

void castRayBundle(const Octree& tree, Vec3 origin, const RayBundle& rays, uint32_t lanes,
                   const VoxelColor* hits[bundleRays], BundleWidth width) {
    lanes &= (1u << bundleRays) - 1u;
    if (width == BundleWidth::widest && __builtin_cpu_supports("avx512f")) {
        bundle::castLanesAvx512(tree, origin, rays.dx, rays.dy, rays.dz, lanes, hits);
    } else if (width != BundleWidth::sse2 && __builtin_cpu_supports("avx2")) {
        castHalves(tree, origin, rays, lanes, hits);
    } else {
        castQuarters(tree, origin, rays, lanes, hits);
    }
}
