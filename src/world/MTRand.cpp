#include "world/MTRand.h"

#include "world/AvxClones.h"

MTRand_int32 mtRand(14);

void MTRand_int32::seed(uint32_t s) {
    state[0] = s;
    for (int i = 1; i < stateSize; ++i) {
        state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<uint32_t>(i);
    }
    position = stateSize;
}

namespace {

constexpr int shift = 397;

inline uint32_t temper(uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

inline uint32_t twist(uint32_t word, uint32_t nextWord, uint32_t partner) {
    const uint32_t y = (word & 0x80000000u) | (nextWord & 0x7FFFFFFFu);
    return partner ^ (y >> 1) ^ ((nextWord & 1u) ? 0x9908B0DFu : 0u);
}

// Integer work only, so the AVX2 clone (eight words a step instead of
// four) gives the same words.
VORLANE_AVX_CLONES void twistAll(uint32_t* state, uint32_t* tempered) {
    // In place and in increasing k. The three loops are the one loop over k
    // with its wrap-arounds taken out, so each vectorises: up to k = 227 the
    // partner word state[k + 397] is still the old one; from k = 227 on it is
    // state[k - 227], already rewritten in this pass (227 words back, further
    // than any vector reaches); the last word reads the new state[0]. Each
    // new word is tempered as it is made.
    constexpr int n = MTRand_int32::stateSize, wrap = n - shift;  // 624, 227
    for (int k = 0; k < wrap; ++k) {
        state[k] = twist(state[k], state[k + 1], state[k + shift]);
        tempered[k] = temper(state[k]);
    }
    for (int k = wrap; k < n - 1; ++k) {
        state[k] = twist(state[k], state[k + 1], state[k - wrap]);
        tempered[k] = temper(state[k]);
    }
    state[n - 1] = twist(state[n - 1], state[0], state[shift - 1]);
    tempered[n - 1] = temper(state[n - 1]);
}

}  // namespace

void MTRand_int32::refillState() {
    twistAll(state, tempered);
    position = 0;
}
