// castRayBundle: picks the widest lane kind the processor has and walks the
// bundle's rays with it (BundleWalk.h).
#include <cstring>

#include "world/BundleWalk.h"
#include "world/Traversal.h"

namespace {

// The SSE2 walk takes four rays at a time: the two 2 x 2 halves of the
// 4 x 2 block, which stay together longer than its rows would.
constexpr int halfLanes[2][4] = {{0, 1, 4, 5}, {2, 3, 6, 7}};

void castHalves(const Octree& tree, Vec3 origin, const RayBundle& rays, LaneSet lanes, const VoxelColor** hits) {
    for (const int(&half)[4] : halfLanes) {
        float dx[4], dy[4], dz[4];
        LaneSet four = 0;
        for (int i = 0; i < 4; ++i) {
            dx[i] = rays.dx[half[i]];
            dy[i] = rays.dy[half[i]];
            dz[i] = rays.dz[half[i]];
            four |= (lanes >> half[i] & 1u) << i;
        }
        if (four == 0) continue;
        const VoxelColor* got[4] = {};
        castLanes<bundle::Lanes4>(tree, origin, dx, dy, dz, four, got);
        for (int i = 0; i < 4; ++i) {
            if (four >> i & 1u) hits[half[i]] = got[i];
        }
    }
}

}  // namespace

void castRayBundle(const Octree& tree, Vec3 origin, const RayBundle& rays, uint32_t lanes,
                   const VoxelColor* hits[bundleRays], BundleWidth width) {
    static_assert(bundleRays == 8, "a 4 x 2 block: eight AVX2 lanes or two SSE2 halves");
    lanes &= (1u << bundleRays) - 1u;
    if (width == BundleWidth::widest && __builtin_cpu_supports("avx2")) {
        bundle::castLanesAvx2(tree, origin, rays.dx, rays.dy, rays.dz, lanes, hits);
    } else {
        castHalves(tree, origin, rays, lanes, hits);
    }
}
