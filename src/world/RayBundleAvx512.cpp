// The bundle walk on sixteen AVX-512F lanes. Only what follows the target switch
// is compiled for AVX-512F, and all of it has internal linkage but the one entry
// below, which castRayBundle calls only where the processor has AVX-512F.
#include <immintrin.h>

#include <cstdint>

#include "world/BundleLanes.h"
#include "world/Octree.h"
#include "world/Vec3.h"
#include "world/WalkTables.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
// GCC 12's own AVX-512 header fills "don't care" operands with a variable
// initialised from itself, which its uninitialised-use warnings then flag
// wherever such an intrinsic is inlined; the operands are never read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "world/BundleLanesAvx512.h"
#include "world/BundleWalk.h"

void bundle::castLanesAvx512(const Octree& tree, Vec3 origin, const float* dx, const float* dy, const float* dz,
                           LaneSet lanes, const VoxelColor** hits) {
    castLanes<Lanes16>(tree, origin, dx, dy, dz, lanes, hits);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
