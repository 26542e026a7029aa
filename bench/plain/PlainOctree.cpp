/*
 * Builds and edits the plain pointer octree, with every node and colour record carved from one
 * process-wide bump arena. generateOctree grows the tree depth first from mtRand draws. locate
 * walks a point's address bits down to the deepest existing node, and placeDataVoxel and
 * removeVoxel edit that node in place. Nothing is freed, so detached subtrees and earlier
 * generations still count in arenaBytes but not in countNodes.
 */
#include "plain/PlainOctree.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "world/MTRand.h"
#include "world/WorldGrowth.h"

namespace plain {

namespace {

// Bump allocator in 4 MiB chunks, never released.
class Arena {
public:
    template <typename T>
    T* make() {
        static_assert(alignof(T) <= alignof(std::max_align_t), "arena alignment");
        constexpr size_t align = alignof(T);
        // The offset rounds up to the power-of-two alignment; for example, used_ 13 with align 8
        // gives 16. A request that then overflows the chunk opens a new one, and the old chunk's
        // tail stays unused.
        size_t offset = (used_ + align - 1) & ~(align - 1);
        if (chunks_.empty() || offset + sizeof(T) > chunkSize) {
            chunks_.emplace_back(new unsigned char[chunkSize]);
            offset = 0;
        }
        used_ = offset + sizeof(T);
        // Storage comes back uninitialised with no constructor run, so callers must set every
        // field.
        return reinterpret_cast<T*>(chunks_.back().get() + offset);
    }
    uint64_t bytes() const { return static_cast<uint64_t>(chunks_.size()) * chunkSize; }

private:
    static constexpr size_t chunkSize = size_t(4) << 20;
    std::vector<std::unique_ptr<unsigned char[]>> chunks_;
    size_t used_ = 0;
};

Arena& arena() {
    static Arena instance;
    return instance;
}

void clearChildren(OctreeNode& node) {
    for (OctreeNode*& c : node.child) c = nullptr;
}

}  // namespace

OctreeNode* newNode() {
    OctreeNode* n = arena().make<OctreeNode>();
    clearChildren(*n);
    n->leaf = nullptr;
    return n;
}

VoxelColor* newColor(VoxelColor c) {
    VoxelColor* p = arena().make<VoxelColor>();
    *p = c;
    return p;
}

void generateOctree(OctreeNode& node, int depth, uint8_t r, uint8_t g, uint8_t b) {
    if (depth > 9) {
        node.leaf = newColor(VoxelColor{r, g, b, flagSolid});
        clearChildren(node);
        return;
    }
    node.leaf = nullptr;
    // Each child's colour moves by offset + word % range, a window that narrows with depth: depth
    // 0 gives -40 to 39, and depth 9 gives -4 to 3. The uint8_t casts wrap out-of-range sums, and
    // range is at least 8 here, so the modulo never divides by zero.
    const int offset = 4 * depth - 40;
    const uint32_t range = static_cast<uint32_t>(8 * (10 - depth));
    for (int i = 0; i < 8; ++i) {
        const uint32_t presence = mtRand.next();
        if ((presence & 1u) == 0) {
            node.child[i] = nullptr;
            continue;
        }
        // The recursive call sets this raw child's leaf and all eight children on both of its
        // paths.
        OctreeNode* c = arena().make<OctreeNode>();
        node.child[i] = c;
        const uint32_t tb = mtRand.next();
        const uint32_t tg = mtRand.next();
        const uint32_t tr = mtRand.next();
        const uint8_t blue = static_cast<uint8_t>(b + offset + static_cast<int>(tb % range));
        const uint8_t green = static_cast<uint8_t>(g + offset + static_cast<int>(tg % range));
        const uint8_t red = static_cast<uint8_t>(r + offset + static_cast<int>(tr % range));
        generateOctree(*c, depth + 1, red, green, blue);
    }
}

void generateWorld(OctreeNode& root) { generateOctree(root, 0, worldGrey, worldGrey, worldGrey); }

void plantDataVoxels(OctreeNode& root) {
    for (int i = 0; i < dataVoxelCount; ++i) {
        const Vec3& p = dataVoxelPositions[i];
        placeDataVoxel(&root, i, p.x, p.y, p.z);
    }
}

OctreeNode* locate(OctreeNode* root, float x, float y, float z) {
    const uint32_t X = cellAddress(x), Y = cellAddress(y), Z = cellAddress(z);
    OctreeNode* node = root;
    uint32_t mask = 0x80000000u;
    for (;;) {
        // Bit 4 of the index comes from x, bit 2 from y and bit 1 from z, matching the octant
        // numbering of the traversal, and the mask moves one address bit lower per level.
        const int index = 4 * ((X & mask) != 0) + 2 * ((Y & mask) != 0) + ((Z & mask) != 0);
        OctreeNode* next = node->child[index];
        if (next == nullptr) return node;
        node = next;
        mask >>= 1;
    }
}

void placeDataVoxel(OctreeNode* root, int index, float x, float y, float z) {
    OctreeNode* node = locate(root, x, y, z);
    // Children are only detached, so a located interior node becomes one data voxel covering its
    // whole cube. An index above 255 wraps in the uint8_t cast.
    clearChildren(*node);
    if (node->leaf != nullptr) {
        node->leaf->r = static_cast<uint8_t>(index);
        node->leaf->flag = flagData;
    } else {
        node->leaf = newColor(VoxelColor{static_cast<uint8_t>(index), 0, 0, flagData});
    }
}

void removeVoxel(OctreeNode* node) { node->leaf = nullptr; }

void buildBriefingOctree(OctreeNode& root) {
    clearChildren(root);
    root.leaf = nullptr;
    OctreeNode* cube = newNode();
    cube->leaf = newColor(VoxelColor{255, 0, 0, flagData});
    root.child[0] = cube;
}

uint64_t countNodes(const OctreeNode* node) {
    if (node == nullptr) return 0;
    uint64_t n = 1;
    for (const OctreeNode* c : node->child) n += countNodes(c);
    return n;
}

// This counts whole 4 MiB chunks, including their unused tails.
uint64_t arenaBytes() { return arena().bytes(); }

}  // namespace plain
