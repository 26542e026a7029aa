// The window the world's growth reads the stream through: its words, their
// low bytes and presence bits are the stream's, across the taking of a
// block with the unread words of the previous one kept in front, and
// releasing it leaves the generator where drawing word by word would.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "world/MTRand.h"
#include "world/StreamWindow.h"

namespace {

// The stream from a fresh seeding, by the standard generator.
std::vector<uint32_t> referenceStream(uint32_t seed, size_t count) {
    std::mt19937 reference(seed);
    std::vector<uint32_t> words(count);
    for (uint32_t& w : words) w = static_cast<uint32_t>(reference());
    return words;
}

// Checks words [0, end) of the window against the stream from `first` on.
void expectWindowIsStream(const StreamWindow& w, const std::vector<uint32_t>& stream, size_t first) {
    for (int k = 0; k < w.end; ++k) {
        const uint32_t word = stream[first + k];
        ASSERT_EQ(w.word(k), word) << "word " << k;
        ASSERT_EQ(w.low[k], word & 15) << "low byte " << k;
        ASSERT_EQ(w.presenceFrom(k) & 1, word & 1) << "presence bit " << k;
    }
    // A voxel's colour bytes: words k + 3, k + 2, k + 1 from the low byte up.
    for (int k = 0; k + 3 < w.end; k += 37) {
        const uint32_t expected = (stream[first + k + 3] & 15) | (stream[first + k + 2] & 15) << 8 |
                                  (stream[first + k + 1] & 15) << 16 | (stream[first + k] & 15) << 24;
        ASSERT_EQ(w.lowBytes(k), expected) << "colour bytes after word " << k;
    }
    // 57 presence bits from any position up to the end, in order.
    for (int pos = 0; pos <= w.end; pos += 13) {
        const uint64_t bits = w.presenceFrom(pos);
        for (int j = 0; j < 57 && pos + j < w.end; ++j) {
            ASSERT_EQ((bits >> j) & 1, stream[first + pos + j] & 1) << "bit " << j << " from " << pos;
        }
    }
}

// The next block is taken, as in the growth, by a step that reads past the
// end: it reads the unread words and at least one more.
struct WindowCase {
    int drawnBefore;  // words drawn after seeding, before the window begins
    int unread;       // words left unread when the next block is taken
    int readAfter;    // words then read before releasing, more than `unread`
};

const WindowCase cases[] = {
    {0, 0, 1},        // a fresh block read to its end
    {0, 5, 6},        // released on the first word of the next block
    {100, 42, 50},    // the most a step leaves unread
    {623, 1, 2},      // one word left in the first block
    {624, 17, 600},   // the first block just used up; released deep in the next
};

}  // namespace

TEST(StreamWindow, HoldsTheStreamAcrossATakenBlockAndReleasesWhereDrawsWould) {
    const uint32_t seed = 14;
    const std::vector<uint32_t> stream = referenceStream(seed, 4000);
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "drawn before " << c.drawnBefore << ", unread " << c.unread);
        mtRand.seed(seed);
        for (int i = 0; i < c.drawnBefore; ++i) mtRand.next();
        auto window = std::make_unique<StreamWindow>();
        int pos = window->begin();
        const int firstEnd = window->end;
        EXPECT_EQ(firstEnd, c.drawnBefore % 624 == 0 ? 624 : 624 - c.drawnBefore % 624);
        expectWindowIsStream(*window, stream, c.drawnBefore);

        pos = firstEnd - c.unread;
        pos = window->takeNextBlock(pos);
        const size_t first = c.drawnBefore + firstEnd - c.unread;  // the stream index of word 0
        EXPECT_EQ(window->end, c.unread + 624);
        expectWindowIsStream(*window, stream, first);

        const int released = pos + c.readAfter;
        window->release(released);
        const size_t drawn = first + released;
        EXPECT_EQ(MTRand_int32::currentPosition(), static_cast<int>((drawn - 1) % 624) + 1);
        EXPECT_EQ(mtRand.next(), stream[drawn]);
    }
}
