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
// loops (world generation, per-pixel jitter).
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

    // The twist: regenerates all 624 words in place and rewinds to word 0.
    void refill();

    // The next tempered 32-bit word.
    uint32_t next() {
        if (position == stateSize) refill();
        uint32_t y = state[position++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        return y;
    }

    // Index of the next word to hand out; 624 means used up. Exposed for
    // tests that check when refills happen.
    static int currentPosition() { return position; }

private:
    static inline uint32_t state[stateSize] = {};
    static inline int position = stateSize;
};

// The one generator of the game, seeded with 14 before main runs.
extern MTRand_int32 mtRand;
