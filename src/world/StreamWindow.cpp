#include "world/StreamWindow.h"

#include <emmintrin.h>  // SSE2, part of every x86-64

#include <cstring>

#include "world/AvxClones.h"

namespace {

// Takes the low bytes of `count` words from `block` as those of words
// `from` on, then gathers the presence bits of all the window's words.
// Integer work only, so the AVX2 clone, where the processor has it, gives
// the same figures.
VORLANE_AVX_CLONES void appendBlock(StreamWindow& w, int from, const uint32_t* block, int count) {
    uint8_t* const low = w.low + from;
    for (int k = 0; k < count; ++k) low[k] = static_cast<uint8_t>(block[k] & 15);
    for (int g = 0; g < StreamWindow::groups; ++g) {
        // Bit 0 of each byte moved to its bit 7, where movemask reads it.
        const __m128i* bytes = reinterpret_cast<const __m128i*>(w.low + 32 * g);
        const int first = _mm_movemask_epi8(_mm_slli_epi16(_mm_load_si128(bytes), 7));
        const int second = _mm_movemask_epi8(_mm_slli_epi16(_mm_load_si128(bytes + 1), 7));
        w.presence[g] = static_cast<uint32_t>(first) | static_cast<uint32_t>(second) << 16;
    }
}

}  // namespace

int StreamWindow::takeNextBlock(int pos) {
    const int unread = end - pos;  // fewer than a step's words
    uint32_t rest[lookahead];
    for (int k = 0; k < unread; ++k) rest[k] = word(pos + k);
    std::memcpy(kept, rest, static_cast<size_t>(unread) * sizeof(uint32_t));
    std::memmove(low, low + pos, static_cast<size_t>(unread));
    MTRand_int32::skip(end - claimed);  // all of this block is drawn now
    int available;
    block = MTRand_int32::upcoming(available);  // refills when used up
    appendBlock(*this, unread, block, available);
    claimed = unread;
    end = unread + available;
    return 0;
}
