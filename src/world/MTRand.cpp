#include "world/MTRand.h"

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

inline uint32_t twist(uint32_t word, uint32_t nextWord, uint32_t partner) {
    const uint32_t y = (word & 0x80000000u) | (nextWord & 0x7FFFFFFFu);
    return partner ^ (y >> 1) ^ ((nextWord & 1u) ? 0x9908B0DFu : 0u);
}

}  // namespace

void MTRand_int32::refillState() {
    // In place and in increasing k. The three loops are the one loop over k
    // with its wrap-arounds taken out, so each vectorises: up to k = 227 the
    // partner word state[k + 397] is still the old one; from k = 227 on it is
    // state[k - 227], already rewritten in this pass (227 words back, further
    // than any vector reaches); the last word reads the new state[0].
    constexpr int n = stateSize, wrap = stateSize - shift;  // 624, 227
    for (int k = 0; k < wrap; ++k) state[k] = twist(state[k], state[k + 1], state[k + shift]);
    for (int k = wrap; k < n - 1; ++k) state[k] = twist(state[k], state[k + 1], state[k - wrap]);
    state[n - 1] = twist(state[n - 1], state[0], state[shift - 1]);
    for (int k = 0; k < n; ++k) {
        uint32_t y = state[k];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        tempered[k] = y;
    }
    position = 0;
}
