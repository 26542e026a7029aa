// The bundle walk on eight AVX2 lanes. Only what follows the target switch
// is compiled for AVX2, and all of it has internal linkage but the one entry
// below, which castRayBundle calls only where the processor has AVX2.
#include <immintrin.h>

#include <cstdint>

#include "world/BundleLanes.h"
#include "world/Octree.h"
#include "world/Vec3.h"
#include "world/WalkTables.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "world/BundleLanesAvx2.h"
#include "world/BundleWalk.h"

void bundle::castLanesAvx2(const Octree& tree, Vec3 origin, const float* dx, const float* dy, const float* dz,
                           LaneSet lanes, const VoxelColor** hits) {
    castLanes<Lanes8>(tree, origin, dx, dy, dz, lanes, hits);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
