#include "world/WorldGrowth.h"

#include <emmintrin.h>  // SSE2, part of every x86-64

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <sys/mman.h>

#include "world/AvxClones.h"
#include "world/MTRand.h"
#include "world/StreamWindow.h"

// How the growth goes fast while drawing exactly the words the plain
// recursion draws, in its order. The time goes mostly into one long chain
// (where a presence word lies depends on every coin flip before it), so the
// aim is a short chain and few branches on coin flips:
//  - The words are read from a StreamWindow, with their low bits as bytes
//    and their presence bits as a bit string; the position in it is a
//    plain int handed from call to call, so it stays in a register. A step
//    that finds it reads past the window's end takes the next block and is
//    done again (see StreamWindow.h).
//  - A run of absent octants is skipped at once (the trailing zeros of the
//    presence bits), so a node branches once per present octant rather than
//    on every coin flip.
//  - A voxel parent (depth 9) is walked four octants at a time through a
//    table, and writes eight records of which as many as are present are
//    kept: no branch at all.
//  - Colours are packed into one word per colour (red in the low byte, as a
//    VoxelColor lies in memory) and drift in all three channels at once.
//  - The arrays grow in chunks within their reserved capacity, so a child
//    block is written with plain stores, and are cut to size at the end.

static_assert(voxelDepth == 10, "the growth below is written for voxels at depth 10");
static_assert(sizeof(VoxelColor) == 4 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "a record is its packed colour word");

namespace {

// ---- Packed colours: r | g << 8 | b << 16 | flag << 24 ----

constexpr uint32_t low7 = 0x7F7F7F7Fu, high1 = 0x80808080u;

// Adds byte by byte modulo 256: a channel wraps, never carries into the next.
inline uint32_t addBytes(uint32_t x, uint32_t y) { return ((x & low7) + (y & low7)) ^ ((x ^ y) & high1); }

// `offset` (mod 256) in each colour channel, 0 in the flag byte.
constexpr uint32_t inChannels(int offset) {
    const uint32_t b = static_cast<uint8_t>(offset);
    return b | b << 8 | b << 16;
}

// The drift of a child of a node at `Depth`, from its blue, green and red
// words: offset + (word mod range) in each channel, wrapping; the flag byte
// is kept.
template <int Depth>
uint32_t childColour(uint32_t parent, uint32_t blue, uint32_t green, uint32_t red) {
    constexpr uint32_t range = 8 * (10 - Depth);  // at most 80: a drift fits in 7 bits
    const uint32_t spread = red % range | (green % range) << 8 | (blue % range) << 16;
    return addBytes(addBytes(parent, inChannels(4 * Depth - 40)), spread);
}

// ---- Tables for the voxel parents ----

// Words of a voxel parent's four octants read from a 13-bit window of
// presence bits (bit k: the low bit of word k): the first presence word is
// word 0, the next one word 1 or 4, ..., the fourth one word 3 to 12.
// Entry: the octants' mask (low nibble) | (words read - 4) << 4, the words
// read being 4 to 16.
struct QuarterWalk {
    uint8_t entry[1 << 13];
    constexpr QuarterWalk() : entry{} {
        for (int bits = 0; bits < (1 << 13); ++bits) {
            int at = 0, mask = 0;
            for (int i = 0; i < 4; ++i) {
                const int present = (bits >> at) & 1;
                mask |= present << i;
                at += 1 + 3 * present;
            }
            entry[bits] = static_cast<uint8_t>(mask | (at - 4) << 4);
        }
    }
};
inline constexpr QuarterWalk quarterWalk{};

// For a voxel parent's octant mask: how many voxels, and where the presence
// word of the t-th of them lies from the parent's first word (its octant
// plus three colour words per voxel before it). Past the count the place is
// 0, so the records beyond the count are read from words inside the parent.
struct VoxelPlaces {
    uint8_t count[256];
    uint8_t place[256][8];
    constexpr VoxelPlaces() : count{}, place{} {
        for (int m = 0; m < 256; ++m) {
            int n = 0;
            for (int i = 0; i < 8; ++i) {
                if ((m >> i) & 1) {
                    place[m][n] = static_cast<uint8_t>(i + 3 * n);
                    ++n;
                }
            }
            count[m] = static_cast<uint8_t>(n);
        }
    }
};
inline constexpr VoxelPlaces voxelPlaces{};

// How many of a node's octants from `from` on are absent before the next
// present one, from the presence bits of their words (bit 0: octant
// `from`'s); 8 - from when all of them are.
inline int absentBefore(uint64_t bits, int from) {
    return __builtin_ctzll(bits | uint64_t{1} << (8 - from));
}

// ---- The arrays ----

// Asks the kernel for the whole pages in [from, to) in one call rather than
// page by page as they are first written (a fault each): a third of the
// kernel's time in the growth. Only a hint: where the call is refused (a
// kernel before 5.14) the pages come with the writes as before.
void prefault(const void* from, const void* to) {
#ifdef MADV_POPULATE_WRITE
    constexpr uintptr_t page = 4096;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
    const uintptr_t last = reinterpret_cast<uintptr_t>(to) & ~(page - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)to;
#endif
}

// Appends to an array reserved to maxSlots: it is lengthened a chunk at a
// time (zeroed, within its capacity, so it is never moved) and written
// through `at`; `finish` cuts it to what was written.
template <typename T>
struct Appender {
    static constexpr size_t chunk = 16384;
    std::vector<T>& to;
    const char* full;  // what std::length_error says
    T* at;
    T* limit;

    Appender(std::vector<T>& array, const char* fullMessage)
        : to(array), full(fullMessage), at(array.data() + array.size()), limit(at) {}

    // Room for n more from `at` on.
    void makeRoom(size_t n) {
        if (static_cast<size_t>(limit - at) < n) grow(n);
    }
    __attribute__((noinline)) void grow(size_t n) {
        const size_t used = static_cast<size_t>(at - to.data());
        const size_t length = std::min(to.size() + chunk, static_cast<size_t>(maxSlots));
        if (length - used < n) throw std::length_error(full);
        prefault(to.data() + to.size(), to.data() + length);
        to.resize(length);
        at = to.data() + used;
        limit = to.data() + length;
    }
    uint32_t indexOf(const T* p) const { return static_cast<uint32_t>(p - to.data()); }
    void finish() { to.resize(static_cast<size_t>(at - to.data())); }
};

struct Grower {
    StreamWindow window;
    Appender<uint32_t> nodes;
    Appender<VoxelColor> colours;
};

// ---- The growth ----

// A node at depth 8 and its subtree; returns the position after its words
// and sets its word. Its children, voxel parents, are written straight into
// `nodes` (nothing else is written there meanwhile), their voxels into
// `colours`. Runs of absent octants are skipped in one go.
[[gnu::always_inline]] inline int growLowNode(Grower& g, int pos, uint32_t colour, uint32_t& word) {
    constexpr int depth = voxelDepth - 2;
    g.nodes.makeRoom(8);
    g.colours.makeRoom(64);  // eight records per voxel parent, at most 56 kept before the last
    const StreamWindow& window = g.window;
    uint32_t* const children = g.nodes.at;
    VoxelColor* records = g.colours.at;
    const uint32_t colourWithOffsets =
        addBytes(colour, inChannels((4 * depth - 40) + (4 * (depth + 1) - 40)));
    uint32_t mask = 0;
    int count = 0;
    for (int i = 0;;) {
        const uint64_t bits = window.presenceFrom(pos);
        const int absent = absentBefore(bits, i);
        if (i + absent == 8) {
            if (pos + absent > window.end) {
                pos = g.window.takeNextBlock(pos);
                continue;
            }
            pos += absent;
            break;
        }
        // Octant i + absent is present: its voxel parent's presence bits
        // start after its presence and colour words. A step reads up to
        // `next`; it reads past the end exactly when `next` lies past it.
        const uint64_t parentBits = bits >> (absent + 4);
        const uint32_t lower = quarterWalk.entry[parentBits & 0x1FFF];
        const int lowerWords = 4 + static_cast<int>(lower >> 4);
        const uint32_t upper = quarterWalk.entry[(parentBits >> lowerWords) & 0x1FFF];
        const uint32_t voxels = (lower & 15) | (upper & 15) << 4;
        const int at = pos + absent;
        const int next = at + 4 + lowerWords + 4 + static_cast<int>(upper >> 4);
        if (next > window.end) {
            pos = g.window.takeNextBlock(pos);
            continue;
        }
        i += absent;
        // The voxel parent's colour, then its voxels': each voxel is
        // `base` + (word mod 8) per channel, `base` the parent's colour with
        // the voxels' offset already added.
        static_assert(8 * (10 - depth) == 16, "the parent's drift is its words' low four bits");
        const uint32_t base = addBytes(colourWithOffsets, window.lowBytes(at) & 0x0F0F0F);
        // As the spread fits in 3 bits, adding it to the low 7 bits of each
        // byte carries into bit 7 at most, which the xor then restores. Eight
        // records are written; those past the count are overwritten or cut.
        const uint32_t baseLow = base & low7, baseHigh = base & high1;
        const uint8_t* const places = voxelPlaces.place[voxels];
        const __m128i low = _mm_set1_epi32(static_cast<int>(baseLow));
        const __m128i high = _mm_set1_epi32(static_cast<int>(baseHigh));
        for (int half = 0; half < 8; half += 4) {
            // Four records at once: their colour words' bytes, cut to 3 bits.
            uint32_t spread[4];
            for (int t = 0; t < 4; ++t) spread[t] = window.lowBytes(at + 4 + places[half + t]);
            const __m128i four = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(spread)),
                                               _mm_set1_epi32(0x070707));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(records + half),
                             _mm_xor_si128(_mm_add_epi32(low, four), high));
        }
        children[count] = voxels != 0 ? makeWord(g.colours.indexOf(records), voxels) : 0;
        records += voxelPlaces.count[voxels];
        mask |= 1u << i;
        ++count;
        ++i;
        pos = next;
    }
    g.colours.at = records;
    word = count != 0 ? makeWord(g.nodes.indexOf(children), mask) : 0;
    g.nodes.at += count;
    return pos;
}

// A node at `Depth` 0 to 7 and its subtree, as above. Its children's words are
// gathered in a block and written after their subtrees.
template <int Depth>
[[gnu::always_inline]] inline int growNode(Grower& g, int pos, uint32_t colour, uint32_t& word) {
    uint32_t block[8] = {};
    uint32_t mask = 0;
    int count = 0;
    for (int i = 0;;) {
        const int absent = absentBefore(g.window.presenceFrom(pos), i);
        const int at = pos + absent;
        if (at + (i + absent == 8 ? 0 : 4) > g.window.end) {
            pos = g.window.takeNextBlock(pos);
            continue;
        }
        i += absent;
        pos = at;
        if (i == 8) break;
        const StreamWindow& w = g.window;
        const uint32_t child = childColour<Depth>(colour, w.word(pos + 1), w.word(pos + 2), w.word(pos + 3));
        if constexpr (Depth + 3 == voxelDepth) {
            pos = growLowNode(g, pos + 4, child, block[count]);
        } else {
            pos = growNode<Depth + 1>(g, pos + 4, child, block[count]);
        }
        mask |= 1u << i;
        ++count;
        ++i;
    }
    word = 0;  // grown empty: no children, record 0
    if (count != 0) {
        g.nodes.makeRoom(8);
        std::memcpy(g.nodes.at, block, sizeof block);
        word = makeWord(g.nodes.indexOf(g.nodes.at), mask);
        g.nodes.at += count;
    }
    return pos;
}

// The whole growth, every level inlined into one function (each level is
// always inlined) so that it gets an AVX2 clone: the same integer work,
// some 6 % faster there.
VORLANE_AVX_CLONES int growTree(Grower& g, int pos, uint32_t colour, uint32_t& word) {
    return growNode<0>(g, pos, colour, word);
}

// The arrays are reserved to what 24-bit indices address: only the pages
// written become resident, and nothing is ever copied while growing.
void reserveForGrowth(Octree& tree) {
    tree.nodes.clear();
    tree.colours.clear();
    tree.nodes.reserve(maxSlots);
    tree.colours.reserve(maxSlots);
    tree.colours.push_back(VoxelColor{});  // record 0: empty
}

}  // namespace

__attribute__((noinline)) void generateOctree(Octree& tree, uint8_t r, uint8_t g, uint8_t b) {
    reserveForGrowth(tree);
    Grower grower{StreamWindow{}, Appender<uint32_t>(tree.nodes, "world: too many nodes"),
                  Appender<VoxelColor>(tree.colours, "world: too many voxels")};
    int pos = grower.window.begin();
    const uint32_t colour = r | g << 8 | b << 16 | uint32_t{flagSolid} << 24;
    uint32_t rootWord;
    pos = growTree(grower, pos, colour, rootWord);
    grower.window.release(pos);
    grower.nodes.finish();
    grower.colours.finish();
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
