// Growth from anywhere in the stream: the generator reads ahead of its
// draws, past the ends of the generator's blocks, yet must grow the plain
// tree and leave the stream exactly where drawing word by word leaves it,
// also when it starts in the middle of a block or ends right at a block's
// end (where reading ahead must not have taken the next block).
#include <gtest/gtest.h>

#include <random>

#include "plain/PlainOctree.h"
#include "plain/TreeHash.h"
#include "world/MTRand.h"
#include "world/WorldGrowth.h"

namespace {

// Words a freshly grown tree accounts for: each node above the voxels drew
// a presence word per octant, and each node but the root its three colour
// words. Every word in `nodes` is such a node (the root's included) and
// every record but the shared empty one a voxel.
uint64_t wordsDrawnFor(const Octree& tree) {
    const uint64_t upper = tree.nodes.size(), voxels = tree.colours.size() - 1;
    return 8 * upper + 3 * (upper + voxels - 1);
}

// Where the generator stands after n >= 1 draws from a fresh seeding: it
// refills on the first draw and then after every 624.
int positionAfter(uint64_t n) { return static_cast<int>((n - 1) % MTRand_int32::stateSize) + 1; }

struct StreamCase {
    uint32_t seed;
    int drawnBefore;  // words drawn between seeding and growing
    int endsAt;       // the generator's position after the growth
    const char* what;
};

// The ends were found by growing from these states (with the plain
// generator as well); they are checked so that a case which no longer ends
// where it was chosen to end shows.
const StreamCase cases[] = {
    {14, 0, 502, "the world: from a fresh block"},
    {14, 623, 465, "from the last word of a block"},
    {3, 300, 617, "from mid-block, ending 7 words before a block's end"},
    {18, 623, 621, "ending 3 words before a block's end"},
    {309, 0, 623, "ending 1 word before a block's end"},
    {37, 0, 624, "ending with the last word of a block"},
    {89, 0, 1, "ending with the first word of a block"},
};

}  // namespace

TEST(GrowthStream, GrowsThePlainTreeAndDrawsExactlyItsWordsFromAnyPoint) {
    for (const StreamCase& k : cases) {
        SCOPED_TRACE(k.what);
        mtRand.seed(k.seed);
        for (int i = 0; i < k.drawnBefore; ++i) mtRand.next();
        Octree tree;
        generateWorld(tree);
        const int endPosition = MTRand_int32::currentPosition();
        const uint32_t nextWord = mtRand.next();

        const uint64_t drawn = k.drawnBefore + wordsDrawnFor(tree);
        EXPECT_EQ(endPosition, positionAfter(drawn));
        EXPECT_EQ(endPosition, k.endsAt) << "the case no longer ends where it was chosen to";
        std::mt19937 reference(k.seed);
        reference.discard(drawn);
        EXPECT_EQ(nextWord, static_cast<uint32_t>(reference()));
        EXPECT_EQ(countNodes(tree), tree.nodes.size() + tree.colours.size() - 1) << "unreachable slots";

        mtRand.seed(k.seed);
        for (int i = 0; i < k.drawnBefore; ++i) mtRand.next();
        plain::OctreeNode* root = plain::newNode();  // the arena keeps it
        plain::generateWorld(*root);
        EXPECT_EQ(treeHash(tree), treeHash(*root));
        EXPECT_EQ(mtRand.next(), nextWord);
    }
}
