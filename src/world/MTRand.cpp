#include "world/MTRand.h"

MTRand_int32 mtRand(14);

void MTRand_int32::seed(uint32_t s) {
    state[0] = s;
    for (int i = 1; i < stateSize; ++i) {
        state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<uint32_t>(i);
    }
    position = stateSize;
}

void MTRand_int32::refill() {
    // In place and in increasing k: from k = 227 on the partner word
    // state[(k + 397) % 624] has already been rewritten in this pass.
    for (int k = 0; k < stateSize; ++k) {
        const uint32_t nextWord = state[(k + 1) % stateSize];
        const uint32_t y = (state[k] & 0x80000000u) | (nextWord & 0x7FFFFFFFu);
        state[k] = state[(k + 397) % stateSize] ^ (y >> 1) ^ ((nextWord & 1u) ? 0x9908B0DFu : 0u);
    }
    position = 0;
}
