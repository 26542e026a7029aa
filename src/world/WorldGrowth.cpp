#include "world/WorldGrowth.h"

#include <emmintrin.h>  // SSE2, part of every x86-64

#include <stdexcept>
#include <vector>

#include "world/MTRand.h"

namespace {

// The arrays are reserved to what 24-bit indices address: only the pages
// written become resident, and nothing is ever copied while growing.
void reserveForGrowth(Octree& tree) {
    tree.nodes.clear();
    tree.colours.clear();
    tree.nodes.reserve(maxSlots);
    tree.colours.reserve(maxSlots);
    tree.colours.push_back(VoxelColor{});  // record 0: empty
}

uint8_t drift(uint8_t c, int offset, uint32_t word, uint32_t range) {
    // Wraps modulo 256 on purpose: a channel is never clamped.
    return static_cast<uint8_t>(c + offset + static_cast<int>(word % range));
}

// Appends a node's children, grown into `block` in octant order, to the array
// of their kind and returns the node's word (0 when none grew). All eight are
// written, the absent ones then cut off: no loop on the count.
template <typename T>
uint32_t appendChildren(std::vector<T>& to, const T (&block)[8], int count, uint32_t mask,
                        const char* full) {
    if (count == 0) return 0;  // grown empty: no children, record 0
    const size_t first = to.size();
    if (first + 8 > maxSlots) throw std::length_error(full);
    to.insert(to.end(), block, block + 8);
    to.resize(first + static_cast<size_t>(count));
    return makeWord(static_cast<uint32_t>(first), mask);
}

// The words a node just above the voxels draws: a presence word per octant
// and, after each present one, its blue, green and red: 8 to 32 words.
constexpr int voxelParentWords = 32;

// A node just above the voxel depth, its voxels grown from the next words
// of the current block of the stream when 32 are left in it: the presence
// bit decides how far the reading goes on rather than whether anything is
// done, so the coin flips of the presence words cost no mispredicted
// branches. The words are then handed out as so many draws.
uint32_t growVoxels(Octree& tree, uint8_t r, uint8_t g, uint8_t b) {
    constexpr int depth = voxelDepth - 1;
    constexpr int offset = 4 * depth - 40;
    constexpr uint32_t range = 8 * (10 - depth);
    VoxelColor block[8] = {};
    uint32_t mask = 0;
    int count = 0;
    int available;
    const uint32_t* words = MTRand_int32::upcoming(available);
    if (available >= voxelParentWords) {
        // Bit k: the presence bit of word k, gathered four words at a time,
        // so the walk from presence word to presence word is a shift and an
        // add rather than a load each.
        uint32_t lowBits = 0;
        for (int k = 0; k < voxelParentWords; k += 4) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + k));
            lowBits |= static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_slli_epi32(four, 31)))) << k;
        }
        int used = 0;
        for (int i = 0; i < 8; ++i) {
            const uint32_t present = lowBits >> used & 1u;
            const uint32_t tb = words[used + 1], tg = words[used + 2], tr = words[used + 3];
            block[count] = VoxelColor{drift(r, offset, tr, range), drift(g, offset, tg, range),
                                      drift(b, offset, tb, range), flagSolid};
            count += static_cast<int>(present);
            mask |= present << i;
            used += 1 + 3 * static_cast<int>(present);
        }
        MTRand_int32::skip(used);
    } else {
        for (int i = 0; i < 8; ++i) {
            if ((mtRand.next() & 1u) == 0) continue;
            const uint32_t tb = mtRand.next(), tg = mtRand.next(), tr = mtRand.next();
            block[count++] = VoxelColor{drift(r, offset, tr, range), drift(g, offset, tg, range),
                                        drift(b, offset, tb, range), flagSolid};
            mask |= 1u << i;
        }
    }
    return appendChildren(tree.colours, block, count, mask, "world: too many voxels");
}

// Grows the subtree of a node at `Depth` (below the voxel depth) with the
// inherited colour; returns its word. The depth is a template parameter so
// the remainders are by constants.
template <int Depth>
uint32_t growNode(Octree& tree, uint8_t r, uint8_t g, uint8_t b) {
    if constexpr (Depth + 1 == voxelDepth) {
        return growVoxels(tree, r, g, b);
    } else {
        constexpr int offset = 4 * Depth - 40;
        constexpr uint32_t range = 8 * (10 - Depth);
        uint32_t block[8] = {};
        uint32_t mask = 0;
        int count = 0;
        for (int i = 0; i < 8; ++i) {
            if ((mtRand.next() & 1u) == 0) continue;
            const uint32_t tb = mtRand.next(), tg = mtRand.next(), tr = mtRand.next();
            block[count++] = growNode<Depth + 1>(tree, drift(r, offset, tr, range),
                                                 drift(g, offset, tg, range),
                                                 drift(b, offset, tb, range));
            mask |= 1u << i;
        }
        return appendChildren(tree.nodes, block, count, mask, "world: too many nodes");
    }
}

}  // namespace

__attribute__((noinline)) void generateOctree(Octree& tree, uint8_t r, uint8_t g, uint8_t b) {
    reserveForGrowth(tree);
    const uint32_t rootWord = growNode<0>(tree, r, g, b);
    tree.root = static_cast<uint32_t>(tree.nodes.size());
    tree.nodes.push_back(rootWord);
}

void generateWorld(Octree& tree) { generateOctree(tree, worldGrey, worldGrey, worldGrey); }

void plantDataVoxels(Octree& tree) {
    for (int i = 0; i < dataVoxelCount; ++i) {
        const Vec3& p = dataVoxelPositions[i];
        placeDataVoxel(tree, i, p.x, p.y, p.z);
    }
}

void growWorld(Octree& tree) {
    generateWorld(tree);
    plantDataVoxels(tree);
}
