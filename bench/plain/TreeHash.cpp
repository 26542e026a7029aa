/*
 * Hashes the plain and compact octrees in one shared node order, pairs their leaf records, and
 * converts a plain tree to the compact layout. Both hash walks feed Hasher the same per-node
 * bytes, with a compact record flagged flagEmpty standing for a null plain leaf. Compact children
 * sit at consecutive slots from firstChild, one per set mask bit, so the walks count present
 * children to find a child's slot.
 */
#include "plain/TreeHash.h"

#include <stdexcept>
#include <vector>

namespace {

struct Hasher {
    uint64_t hash = 1469598103934665603ull;
    void mix(uint8_t byte) { hash = (hash ^ byte) * 1099511628211ull; }
    void node(uint8_t mask, const VoxelColor* leaf) {
        mix(mask);
        mix(leaf != nullptr);
        if (leaf != nullptr) {
            mix(leaf->r);
            mix(leaf->g);
            mix(leaf->b);
            mix(leaf->flag);
        }
    }
};

void hashPlain(Hasher& h, const plain::OctreeNode& node) {
    uint8_t mask = 0;
    for (int i = 0; i < 8; ++i) mask |= static_cast<uint8_t>((node.child[i] != nullptr) << i);
    h.node(mask, node.leaf);
    for (const plain::OctreeNode* c : node.child) {
        if (c != nullptr) hashPlain(h, *c);
    }
}

void hashCompact(Hasher& h, const Octree& tree, uint32_t slot, int depth) {
    // At the voxel depth the slot indexes colours, not nodes.
    if (depth == voxelDepth) {
        const VoxelColor& c = tree.colours[slot];
        h.node(0, c.flag != flagEmpty ? &c : nullptr);
        return;
    }
    const uint32_t word = tree.nodes[slot];
    const uint32_t mask = childMask(word);
    // A word with no children holds its own record at firstChild, so it hashes as a leaf node.
    if (mask == 0) {
        const VoxelColor& c = tree.colours[firstChild(word)];
        h.node(0, c.flag != flagEmpty ? &c : nullptr);
        return;
    }
    h.node(static_cast<uint8_t>(mask), nullptr);
    uint32_t k = 0;
    for (int i = 0; i < 8; ++i) {
        if (mask >> i & 1u) hashCompact(h, tree, firstChild(word) + k++, depth + 1);
    }
}

void matchBelow(RecordMatch& match, const plain::OctreeNode& node, const Octree& tree,
                uint32_t slot, int depth) {
    if (depth == voxelDepth || childMask(tree.nodes[slot]) == 0) {
        const uint32_t record = depth == voxelDepth ? slot : firstChild(tree.nodes[slot]);
        if (node.leaf != nullptr) match[node.leaf] = &tree.colours[record];
        return;
    }
    const uint32_t word = tree.nodes[slot];
    uint32_t k = 0;
    for (int i = 0; i < 8; ++i) {
        // The walk descends only where both trees have the child. k advances on every compact bit,
        // so slots stay aligned even where the plain child is missing.
        if (node.child[i] != nullptr && (childMask(word) >> i & 1u)) {
            matchBelow(match, *node.child[i], tree, firstChild(word) + k, depth + 1);
        }
        k += childMask(word) >> i & 1u;
    }
}

uint32_t appendRecord(Octree& tree, VoxelColor c) {
    tree.colours.push_back(c);
    return static_cast<uint32_t>(tree.colours.size() - 1);
}

// The word of a plain node at `depth` (above the voxel depth), its
// descendants appended first.
uint32_t compactNode(Octree& tree, const plain::OctreeNode& node, int depth) {
    // A solid node becomes a childless word pointing at its own record, the form hashCompact and
    // matchBelow read as a leaf.
    if (node.leaf != nullptr) return makeWord(appendRecord(tree, *node.leaf), 0);
    uint32_t mask = 0;
    std::vector<uint32_t> words;
    std::vector<VoxelColor> records;
    for (int i = 0; i < 8; ++i) {
        const plain::OctreeNode* c = node.child[i];
        if (c == nullptr) continue;
        mask |= 1u << i;
        if (depth + 1 < voxelDepth) {
            words.push_back(compactNode(tree, *c, depth + 1));
            continue;
        }
        for (const plain::OctreeNode* g : c->child) {
            if (g != nullptr) throw std::invalid_argument("compactFrom: a node below the voxel depth");
        }
        records.push_back(c->leaf != nullptr ? *c->leaf : VoxelColor{});
    }
    if (mask == 0) return 0;
    // Children's words are appended only after all their descendants, so the sibling words form
    // one contiguous block that makeWord can address by its first slot.
    if (depth + 1 < voxelDepth) {
        const uint32_t first = static_cast<uint32_t>(tree.nodes.size());
        tree.nodes.insert(tree.nodes.end(), words.begin(), words.end());
        return makeWord(first, mask);
    }
    // One level above the voxel depth, the children are stored as records in colours instead of as
    // words.
    const uint32_t first = static_cast<uint32_t>(tree.colours.size());
    tree.colours.insert(tree.colours.end(), records.begin(), records.end());
    return makeWord(first, mask);
}

}  // namespace

uint64_t treeHash(const plain::OctreeNode& root) {
    Hasher h;
    hashPlain(h, root);
    return h.hash;
}

uint64_t treeHash(const Octree& tree) {
    Hasher h;
    hashCompact(h, tree, tree.root, 0);
    return h.hash;
}

RecordMatch matchRecords(const plain::OctreeNode& root, const Octree& tree) {
    RecordMatch match;
    matchBelow(match, root, tree, tree.root, 0);
    return match;
}

Octree compactFrom(const plain::OctreeNode& root) {
    Octree tree;
    tree.nodes.clear();
    const uint32_t word = compactNode(tree, root, 0);
    // The root word is appended after every descendant, so root is the final slot.
    tree.root = static_cast<uint32_t>(tree.nodes.size());
    tree.nodes.push_back(word);
    return tree;
}
