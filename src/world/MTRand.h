// MTRand_int32: the game's single stream of pseudo-random words (MT19937,
// 32-bit form, bit-identical to the reference algorithm).
//
// The state is class-wide: every instance reads and advances the same 624
// words, so "the generator" is one stream wherever it is drawn from. The
// program seeds it once with 14 during static initialisation (the global
// `mtRand` below) and never again. The world generator is the first consumer
// and the order of draws fixes the world, so nothing may draw before the
// world has been generated.
//
// `next` is defined here, non-virtual, so it expands in place in the hot
// loops (world generation, per-pixel jitter). The refill tempers all 624
// new words at once (a loop the compiler vectorises), so a draw is one load.
#pragma once

#include <cstdint>

class MTRand_int32 {
public:
    static constexpr int stateSize = 624;

    MTRand_int32() = default;
    explicit MTRand_int32(uint32_t s) { seed(s); }
    virtual ~MTRand_int32() = default;

    // Reference integer initialisation; leaves the state used up, so the
    // first draw after seeding refills.
    void seed(uint32_t s);

    // The twist: regenerates all 624 words in place, tempers them into the
    // words handed out, and rewinds to word 0.
    void refill() { refillState(); }

    // The next tempered 32-bit word.
    uint32_t next() {
        if (position == stateSize) refill();
        return tempered[position++];
    }

    // Bulk access for a hot loop that draws a number of words it only
    // learns as it reads them (the world's growth): the words the next
    // draws would return, up to the next refill (refilling first if none
    // are left), with their count. `skip(n)` then hands out n of them
    // (n <= count) exactly as n draws would.
    static const uint32_t* upcoming(int& count) {
        if (position == stateSize) refillState();
        count = stateSize - position;
        return tempered + position;
    }
    static void skip(int n) { position += n; }

    // Index of the next word to hand out; 624 means used up. Exposed for
    // tests that check when refills happen.
    static int currentPosition() { return position; }

private:
    static void refillState();

    static inline uint32_t state[stateSize] = {};
    static inline uint32_t tempered[stateSize] = {};  // state[k] tempered, since the last refill
    static inline int position = stateSize;
};

// The one generator of the game, seeded with 14 before main runs.
extern MTRand_int32 mtRand;
