#include "world/Octree.h"

#include <bitset>
#include <cmath>
#include <stdexcept>

namespace {

uint32_t appendRecord(Octree& tree, VoxelColor c) {
    if (tree.colours.size() >= maxSlots) throw std::length_error("octree: too many records");
    tree.colours.push_back(c);
    return static_cast<uint32_t>(tree.colours.size() - 1);
}

// Index of the record a node stands on, if it has one of its own; 0 (the
// shared empty record, never a node's own) for a node with children or one
// grown empty.
uint32_t ownRecord(const Octree& tree, Cell cell) {
    if (cell.depth == voxelDepth) return cell.slot;
    const uint32_t word = tree.nodes[cell.slot];
    return childMask(word) != 0 ? 0 : firstChild(word);
}

uint64_t countBelow(const Octree& tree, uint32_t slot, int depth) {
    if (depth == voxelDepth) return 1;
    const uint32_t word = tree.nodes[slot];
    const int children = static_cast<int>(std::bitset<8>(childMask(word)).count());
    uint64_t n = 1;
    for (int k = 0; k < children; ++k) n += countBelow(tree, firstChild(word) + k, depth + 1);
    return n;
}

}  // namespace

uint32_t cellAddress(float c) {
    // 2^31 and more, the infinities and NaN: the 64-bit conversion below
    // would be undefined; the exact product's low 32 bits are 0 there.
    if (!(std::fabs(c) < 2147483648.0f)) return 0;
    // The product is formed in float (2^32 is exact as a float), then
    // truncated toward zero to 64 bits; only the low 32 bits address.
    const float scaled = c * 4294967296.0f;
    return static_cast<uint32_t>(static_cast<int64_t>(scaled));
}

Cell locate(const Octree& tree, float x, float y, float z) {
    const uint32_t X = cellAddress(x), Y = cellAddress(y), Z = cellAddress(z);
    Cell cell{tree.root, 0};
    // No depth test but the voxel depth: the invariant ends the descent.
    for (uint32_t mask = 0x80000000u; cell.depth < voxelDepth; mask >>= 1) {
        const uint32_t word = tree.nodes[cell.slot];
        const int octant = 4 * ((X & mask) != 0) + 2 * ((Y & mask) != 0) + ((Z & mask) != 0);
        if ((childMask(word) >> octant & 1u) == 0) break;
        cell = Cell{childSlot(word, octant), cell.depth + 1};
    }
    return cell;
}

const VoxelColor* leafOf(const Octree& tree, Cell cell) {
    const VoxelColor& c = tree.colours[ownRecord(tree, cell)];
    return c.flag != flagEmpty ? &c : nullptr;
}

void placeDataVoxel(Octree& tree, int index, float x, float y, float z) {
    const Cell cell = locate(tree, x, y, z);
    const uint8_t r = static_cast<uint8_t>(index);
    if (const uint32_t own = ownRecord(tree, cell)) {
        VoxelColor& c = tree.colours[own];
        c = c.flag != flagEmpty ? VoxelColor{r, c.g, c.b, flagData} : VoxelColor{r, 0, 0, flagData};
        return;
    }
    // A node with children, or one grown empty: its children (if any) are
    // left unused where they lie.
    tree.nodes[cell.slot] = makeWord(appendRecord(tree, VoxelColor{r, 0, 0, flagData}), 0);
}

void removeVoxel(Octree& tree, Cell cell) {
    if (const uint32_t own = ownRecord(tree, cell)) tree.colours[own].flag = flagEmpty;
}

Octree cubesAtOctants(const std::vector<OctantCube>& cubes) {
    Octree tree;
    uint32_t mask = 0;
    VoxelColor byOctant[8] = {};
    for (const OctantCube& c : cubes) {
        mask |= 1u << c.octant;
        byOctant[c.octant] = c.colour;
    }
    const uint32_t first = static_cast<uint32_t>(tree.nodes.size());
    for (int i = 0; i < 8; ++i) {
        if (mask >> i & 1u) tree.nodes.push_back(makeWord(appendRecord(tree, byOctant[i]), 0));
    }
    tree.nodes[tree.root] = makeWord(mask != 0 ? first : 0, mask);
    return tree;
}

void buildBriefingOctree(Octree& tree) { tree = cubesAtOctants({{0, {255, 0, 0, flagData}}}); }

uint64_t countNodes(const Octree& tree) { return countBelow(tree, tree.root, 0); }

uint64_t treeBytes(const Octree& tree) {
    return tree.nodes.size() * sizeof(uint32_t) + tree.colours.size() * sizeof(VoxelColor);
}
