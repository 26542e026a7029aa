// StreamWindow: the generator's words as the world's growth reads them,
// ahead of the draws: the unread rest of the previous block (copied) and
// the generator's current block (read in place), each word's low four bits
// as a byte and the presence bits (bit 0 of each word) as a bit string.
//
// A reader keeps its position (an index into the window) itself. A step of
// the growth may read up to `lookahead` words from its position, past the
// window's end; whatever it finds there, a step that reads past the end
// learns from what it read that it needs words beyond the end, and only
// then takes the next block and reads again. So a block is taken only when
// its words are drawn, and `release` leaves the generator exactly where
// drawing the words one by one would.
//
// Invariant: words 0 to claimed - 1 (in `kept`) were drawn from the
// generator when the block after them was taken; the generator's position
// is word `claimed`, and its block's unread words are words claimed to
// end - 1 (at `block`). So nothing else may draw from the generator between
// `begin` and `release`: the block is read where the generator keeps it.
#pragma once

#include <cstdint>
#include <cstring>

#include "world/MTRand.h"

struct StreamWindow {
    // The most words one step reads from its position: up to seven absent
    // octants of a depth-8 node, then a present one (presence and colour
    // words) and its voxel parent (up to 32 words).
    static constexpr int lookahead = 7 + 4 + 32;
    static constexpr int blockWords = MTRand_int32::stateSize;
    // Unread words of the previous block (fewer than one step) and a block,
    // then room for a step to read past the end, in whole 32-word groups of
    // presence bits plus one, so a 64-bit read of the presence bits at any
    // position up to the end stays inside.
    static constexpr int groups = (lookahead + blockWords + lookahead + 31) / 32 + 1;
    static constexpr int size = groups * 32;

    uint32_t kept[lookahead] = {};     // words 0 to claimed - 1
    const uint32_t* block = nullptr;  // words claimed to end - 1, in the generator
    // The low four bits of each word, a byte each: a child's colour is made
    // from the bytes of its words, read in one load. Past the end they are
    // what an earlier block left there (zero at first), and so are the
    // presence bits.
    alignas(32) uint8_t low[size] = {};
    uint32_t presence[groups] = {};  // bit k of group g: the low bit of word 32 g + k
    int end = 0;
    int claimed = 0;

    // Takes the generator's unread words; returns the reader's position, 0.
    int begin() { return takeNextBlock(0); }

    // Keeps words[pos..end), draws the rest of the generator's block and
    // takes the next one after them; returns the new position of word `pos`
    // (0). Only for a step that needs words past the end.
    int takeNextBlock(int pos);

    // Word k, for k < end.
    uint32_t word(int k) const { return k < claimed ? kept[k] : block[k - claimed]; }

    // Hands the words before `pos` out as drawn: the generator's next word
    // is then words[pos].
    void release(int pos) const { MTRand_int32::skip(pos - claimed); }

    // Presence bits of words[pos], words[pos + 1], ... in bits 0, 1, ...:
    // at least 57 of them, for pos <= end.
    uint64_t presenceFrom(int pos) const {
        uint64_t bits;
        std::memcpy(&bits, reinterpret_cast<const uint8_t*>(presence) + (pos >> 3), sizeof bits);
        return bits >> (pos & 7);
    }

    // The low bytes of words k + 3, k + 2 and k + 1 (red, green, blue: a
    // child's colour words after its presence word k) in bytes 0, 1 and 2,
    // a record's red, green and blue; byte 3 holds word k's.
    uint32_t lowBytes(int k) const {
        uint32_t four;
        std::memcpy(&four, low + k, sizeof four);
        return __builtin_bswap32(four);
    }
};
