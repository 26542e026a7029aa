// The voxel world in its compact form: the octree over the unit cube, the
// point lookup used for collisions and pick-ups, the placing of the three data
// voxels, voxel removal and the one-cube briefing octree.
//
// Frame: the root spans the unit cube [0, 1]^3; a node at depth d spans a
// cube of edge 2^-d. Child index = 4*X + 2*Y + Z, each bit set for the upper
// half on that axis (bit 2 is x, bit 1 is y, bit 0 is z).
//
// Form. A node above the voxel depth is one 32-bit word in `nodes`: the low
// 8 bits are its child mask (bit i set: octant i exists), the upper 24 bits
// the index of its first child; its children lie side by side in child-index
// order, so child i is at first + (number of mask bits below i). A node's
// children at depth `voxelDepth` lie in `colours` (they are records, with no
// word of their own); all others in `nodes`. A word with an empty mask has
// no children and its upper bits index its record in `colours`.
//
// A record whose flag is 0 means "no leaf": the node is empty space. Record 0
// is that empty record, shared by every childless node grown empty; removal
// clears the flag of the node's own record, so the node stays in the tree
// (the lookup still finds it) and its neighbours keep their places.
// Placement on a node with children clears its mask and gives it a new
// record: its former children stay in the arrays, unused.
//
// Invariant: a node that has children has no leaf. Generation and placement
// keep it; `locate` and the traversal rely on it.
#pragma once

#include <cstdint>
#include <vector>

#include "world/Vec3.h"

struct VoxelColor {
    uint8_t r, g, b;
    uint8_t flag;  // flagSolid, flagData, or flagEmpty (no leaf)
};

// Ordinary voxels carry 255 in `flag`, which the view copies as alpha.
constexpr uint8_t flagSolid = 255;
// Data voxels and the briefing cube; for a data voxel `r` is its index 0..2.
constexpr uint8_t flagData = 1;
// A record that stands for no leaf: the node's cube is empty.
constexpr uint8_t flagEmpty = 0;

// Depth of the generated voxels: nodes there are records, never words.
constexpr int voxelDepth = 10;

// The 24-bit index of a word addresses at most this many nodes or records.
constexpr uint32_t maxSlots = 1u << 24;

struct Octree {
    std::vector<uint32_t> nodes{0u};               // the root: no children, record 0
    std::vector<VoxelColor> colours{VoxelColor{}};  // record 0: empty
    uint32_t root = 0;                               // index of the root's word
};

// A node as the lookup finds it: its depth and its slot (an index into
// `nodes` above the voxel depth, into `colours` at it).
struct Cell {
    uint32_t slot;
    int depth;
};

inline bool operator==(Cell a, Cell b) { return a.slot == b.slot && a.depth == b.depth; }
inline bool operator!=(Cell a, Cell b) { return !(a == b); }

inline uint32_t childMask(uint32_t word) { return word & 0xFFu; }
inline uint32_t firstChild(uint32_t word) { return word >> 8; }
inline uint32_t makeWord(uint32_t first, uint32_t mask) { return first << 8 | mask; }

// childRank[mask][i]: the mask's bits below bit i, the place of child i
// among the children. A table: the build targets every x86-64, where a
// population count is a library call.
struct ChildRanks {
    uint8_t rank[256][8];
    constexpr ChildRanks() : rank{} {
        for (int m = 0; m < 256; ++m) {
            for (int i = 0, n = 0; i < 8; ++i) {
                rank[m][i] = static_cast<uint8_t>(n);
                n += (m >> i) & 1;
            }
        }
    }
};
inline constexpr ChildRanks childRanks{};

// Slot of child `octant` of a node word whose mask holds it.
inline uint32_t childSlot(uint32_t word, int octant) {
    return firstChild(word) + childRanks.rank[childMask(word)][octant];
}

// Colour the world root starts from.
constexpr uint8_t worldGrey = 127;

// Where the three data voxels are planted (and what the sonar measures to).
constexpr int dataVoxelCount = 3;
constexpr Vec3 dataVoxelPositions[dataVoxelCount] = {
    {0.0374084f, 0.134253f, 0.470935f},
    {0.775865f, 0.676699f, 0.627472f},
    {0.544355f, 0.228584f, 0.840795f},
};

// The deepest existing node on the path of the point (the root when its
// child on the path is missing). Coordinates outside [0, 1) wrap; any float
// is accepted (see `cellAddress`).
Cell locate(const Octree& tree, float x, float y, float z);

// The node's solid record, or null when its cube is empty space or it has
// children.
const VoxelColor* leafOf(const Octree& tree, Cell cell);

// The node `locate` finds for the point becomes data voxel `index`: its
// children are dropped; its record, if solid, keeps green and blue and gets
// r = index, flag = flagData; otherwise it gets {index, 0, 0, flagData}.
void placeDataVoxel(Octree& tree, int index, float x, float y, float z);

// Empties the node's cube: its record's flag becomes flagEmpty. The node
// stays in the tree. Nothing happens to a node with children.
void removeVoxel(Octree& tree, Cell cell);

// A cube filling one octant of the root, with its record.
struct OctantCube {
    int octant;
    VoxelColor colour;
};

// A tree whose root has solid cubes (depth 1, no children) at the given
// octants and nothing else.
Octree cubesAtOctants(const std::vector<OctantCube>& cubes);

// The briefing octree: one child, octant 0 ([0, 0.5)^3), a solid cube with
// the record {255, 0, 0, flagData}, so the view draws it flashing.
void buildBriefingOctree(Octree& tree);

// Converts a world coordinate to the 32-bit cell address used by `locate`:
// the low 32 bits of trunc(c * 2^32), the product formed in float. Defined
// for every float: from 2^23 in magnitude on, the product is a multiple of
// 2^32 and the address is 0; so it is for 2^31 and more (where the 64-bit
// integer would overflow), for the infinities and for NaN.
uint32_t cellAddress(float c);

// Nodes in the tree (words and voxel records reachable from the root).
uint64_t countNodes(const Octree& tree);

// Bytes the tree's arrays hold (words and records in use).
uint64_t treeBytes(const Octree& tree);
