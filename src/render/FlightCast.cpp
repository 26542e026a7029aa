// The flight view's cast (declared in ViewCast.h): the jitter words drawn
// strip by strip on the calling thread, the strips cast on the crew, block
// by block of pixels whose rays the traversal walks together.
#include "render/ViewCast.h"

#include <emmintrin.h>  // SSE2, part of every x86-64
#include <immintrin.h>  // _mm_pause

#include <algorithm>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

#include "render/CastCrew.h"
#include "render/FlightBlocks.h"
#include "world/MTRand.h"
#include "world/Traversal.h"

namespace {

using namespace flightblocks;

// The words are drawn in strips of this many columns. The strips are cast
// in pieces, a strip's lower rows then its upper rows: the helpers take them
// from the left as the words for them are drawn, the drawing thread from
// the right once it has drawn them all, a whole strip at a time until the
// last few, so both finish within a small piece of each other and seldom
// write the same cache line.
constexpr int stripWidth = 8;
constexpr int stripCount = FrameImage::width / stripWidth;
constexpr int pieceRows = FrameImage::height / 2;
constexpr int pieceCount = stripCount * 2;
static_assert(stripWidth % blockColumns == 0 && pieceRows % blockRows == 0, "whole blocks in a piece");

// Rows [from, to) of a column.
struct RowSpan {
    int from, to;
};
// The rows of column x that some jitter brings inside the window; the
// others lie outside it whatever the jitter.
RowSpan windowSpan(const FlightCastWork& work, int x) {
    return {work.blockRowsFrom[x / blockColumns], work.blockRowsTo[x / blockColumns]};
}
// The rows of column x whose remainders the frame needs.
RowSpan drawnSpan(const FlightFrame& f, const FlightCastWork& work, int x) {
    return f.everyRow ? RowSpan{0, FrameImage::height} : windowSpan(work, x);
}

// Words mod 100 into bytes; integer work, so the AVX2 build of the loop
// gives the same bytes.
inline __attribute__((always_inline)) void reduceWords(const uint32_t* words, uint8_t* out, int n) {
    for (int k = 0; k < n; ++k) out[k] = static_cast<uint8_t>(words[k] % 100u);
}
__attribute__((target("avx2"))) void reduceWordsWide(const uint32_t* words, uint8_t* out, int n) {
    reduceWords(words, out, n);
}
void reduceWordsNarrow(const uint32_t* words, uint8_t* out, int n) { reduceWords(words, out, n); }

// Draws the stream's next n words, exactly as n draws one by one would, a
// block of the generator at a time; keeps their remainders in `out` unless
// it is null.
void drawWords(uint8_t* out, int n, bool wide) {
    while (n > 0) {
        int available;
        const uint32_t* words = MTRand_int32::upcoming(available);
        const int take = std::min(n, available);
        if (out != nullptr) {
            (wide ? reduceWordsWide : reduceWordsNarrow)(words, out, take);
            out += take;
        }
        MTRand_int32::skip(take);
        n -= take;
    }
}

// A strip's words, two per pixel in pixel order; the remainders of the rows
// worked out go to `jitter` at the pixel's place, the rest are drawn unread.
void drawStripJitter(const FlightFrame& f, FlightCastWork& work, int strip) {
    int passed = 0;  // words to draw unread before the next kept ones
    for (int x = strip * stripWidth; x < (strip + 1) * stripWidth; ++x) {
        const RowSpan rows = drawnSpan(f, work, x);
        drawWords(nullptr, passed + rows.from * 2, f.wide);
        drawWords(&work.jitter[(static_cast<size_t>(x) * FrameImage::height + rows.from) * 2],
                  (rows.to - rows.from) * 2, f.wide);
        passed = (FrameImage::height - rows.to) * 2;
    }
    drawWords(nullptr, passed, f.wide);
}

// Pieces [first, first + count) of a strip: its lower half, its upper half
// or both.
struct Pieces {
    int first, count;
};

// Casts pieces of a strip a row of blocks at a time: the image is stored
// by rows, so each cache line of it is finished at once rather than fetched
// again for every pair of columns; and the row's blocks are aimed before
// any is cast, so their table look-ups overlap. Per-pixel state is local,
// so pieces cast on any thread in any order give exactly the pixels of a
// single-threaded cast.
inline __attribute__((always_inline)) void castPiecesBody(const FlightFrame& f, const FlightCastWork& work,
                                                          Pieces p) {
    constexpr int blocks = stripWidth / blockColumns;
    const int x0 = p.first / 2 * stripWidth, rows = p.first % 2 * pieceRows;
    RowSpan spans[blocks];
    for (int i = 0; i < blocks; ++i) spans[i] = windowSpan(work, x0 + i * blockColumns);
    // Rows no jitter brings inside the window are blank, or full green under
    // a glow of 1 or more; rows outside every block's span are blanked the
    // strip's width at once. Under a glow below 1 they show their w.
    const uint32_t blank = f.glowing ? fullGlowTexel : 0u;
    uint32_t blanks[std::max(stripWidth, bundleRays)];  // a strip's row, or a block
    std::fill(std::begin(blanks), std::end(blanks), blank);
    int from = FrameImage::height, to = 0;
    for (const RowSpan& span : spans) {
        if (span.from < span.to) from = std::min(from, span.from), to = std::max(to, span.to);
    }
    uint8_t* const image = f.image->texel(0, 0);
    // The image's lines are fetched (into the second-level cache) some rows
    // ahead of the cast: after other work has evicted the image (another
    // cast, the upload), waiting for each line in turn is much of a cheap
    // frame. The strip's part of a row starts at the same place in a cache
    // line on every row and may straddle two lines. Rows past the 240 shown
    // are still inside the image's 512.
    const bool straddles = reinterpret_cast<uintptr_t>(texelAt(image, x0, 0)) % 64 + 4 * stripWidth > 64;
    auto fetchRow = [&](int y) {
        const uint8_t* line = texelAt(image, x0, y);
        __builtin_prefetch(line, 1, 2);
        if (straddles) __builtin_prefetch(line + 4 * stripWidth - 1, 1, 2);
    };
    constexpr int ahead = 8;
    static_assert(FrameImage::height + ahead <= FrameImage::side, "rows fetched ahead lie in the image");
    for (int y = rows; y < rows + ahead; ++y) fetchRow(y);
    // So are the sx tables of the strip's columns, which lie together.
    const char* columnSx = reinterpret_cast<const char*>(work.columnSx.data() + static_cast<size_t>(x0) * 100);
    for (int at = 0; at < stripWidth * 100 * 4; at += 64) __builtin_prefetch(columnSx + at, 0, 2);
    Block row[blocks];
    for (int y0 = rows; y0 < rows + p.count * pieceRows; y0 += blockRows) {
        for (int k = 0; k < blockRows; ++k) fetchRow(y0 + ahead + k);
        if (!f.everyRow && (y0 < from || y0 >= to)) {
            for (int k = 0; k < blockRows; ++k) std::memcpy(texelAt(image, x0, y0 + k), blanks, 4 * stripWidth);
            continue;
        }
        bool in[blocks];
        for (int i = 0; i < blocks; ++i) {
            in[i] = y0 >= spans[i].from && y0 < spans[i].to;
            if (in[i]) aimBlock(f, work, x0 + i * blockColumns, y0, row[i]);
        }
        for (int i = 0; i < blocks; ++i) {
            if (in[i]) castBlockRays(*f.world, f.camera.pos, row[i].rays, row[i].lanes, row[i].hits);
        }
        for (int i = 0; i < blocks; ++i) {
            const int x = x0 + i * blockColumns;
            uint8_t* const at = texelAt(image, x, y0);
            if (in[i]) {
                shadeBlock(f, row[i], at);
            } else if (f.everyRow) {
                glowBlock(f, work, x, y0, at);
            } else {
                storeBlock(at, blanks);
            }
        }
    }
}
__attribute__((target("avx2"))) void castPiecesWide(const FlightFrame& f, const FlightCastWork& work, Pieces p) {
    castPiecesBody(f, work, p);
}
void castPiecesNarrow(const FlightFrame& f, const FlightCastWork& work, Pieces p) { castPiecesBody(f, work, p); }

// Takes pieces from the left or right end of those not yet taken, [left,
// right), held as left | right << 16: a whole strip while more than two
// strips are left, then one piece at a time. No pieces (count 0) once all
// are taken.
Pieces takePieces(std::atomic<uint32_t>& pieces, bool fromRight) {
    uint32_t v = pieces.load(std::memory_order_relaxed);
    for (;;) {
        const int left = static_cast<int>(v & 0xFFFF), right = static_cast<int>(v >> 16);
        if (left >= right) return {0, 0};
        const bool whole = right - left > 4 && (fromRight ? right : left) % 2 == 0;
        const int count = whole ? 2 : 1;
        const uint32_t taken = fromRight ? v - (static_cast<uint32_t>(count) << 16) : v + count;
        if (pieces.compare_exchange_weak(v, taken, std::memory_order_relaxed)) {
            return {fromRight ? right - count : left, count};
        }
    }
}

// Waits for the drawing thread to publish strip `strip`'s words. It is never
// more than a strip or so ahead, so spinning briefly is the common case.
void awaitStrip(const std::atomic<int>& drawn, int strip) {
    for (int spins = 0; drawn.load(std::memory_order_acquire) <= strip; ++spins) {
        if (spins > 64) std::this_thread::yield();
        else _mm_pause();
    }
}

struct FlightJob {
    const FlightFrame* frame;
    FlightCastWork* work;
};

// Worker 0 (the calling thread) draws every strip's words in order, then
// casts strips from the right while the others cast them from the left; it
// would cast them all if no other worker joined.
void runFlightWorker(void* context, int worker, int) {
    const FlightJob& job = *static_cast<FlightJob*>(context);
    const FlightFrame& f = *job.frame;
    FlightCastWork& work = *job.work;
    if (worker == 0) {
        for (int s = 0; s < stripCount; ++s) {
            drawStripJitter(f, work, s);
            work.stripsDrawn.store(s + 1, std::memory_order_release);
        }
    }
    for (Pieces p; (p = takePieces(work.pieces, worker == 0)).count > 0;) {
        awaitStrip(work.stripsDrawn, p.first / 2);
        (f.wide ? castPiecesWide : castPiecesNarrow)(f, work, p);
    }
}

}  // namespace

FlightCastWork::FlightCastWork(int threads)
    : threads(threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))),
      jitter(static_cast<size_t>(FrameImage::width) * FrameImage::height * 2),
      columnSx(static_cast<size_t>(FrameImage::width) * 100),
      rowSy(static_cast<size_t>(FrameImage::height) * 100) {
    // The screen coordinates as the cast would compute them from a pixel's
    // index and remainder, once for every pair (the same float operations).
    for (int x = 0; x < FrameImage::width; ++x) {
        for (int j = 0; j < 100; ++j) {
            columnSx[static_cast<size_t>(x) * 100 + j] =
                2.0f * ((static_cast<float>(x) - static_cast<float>(j) / 99.0f) / 320.0f - 0.5001f);
        }
    }
    for (int y = 0; y < FrameImage::height; ++y) {
        for (int j = 0; j < 100; ++j) {
            rowSy[static_cast<size_t>(y) * 100 + j] =
                2.0f * ((static_cast<float>(y) - static_cast<float>(j) / 99.0f) / 240.0f - 0.5001f);
        }
    }
    // Rounding is monotone, so a pixel's w = 0.5 - sx^2 - sy^2 (in that
    // float order) is largest at its smallest sx^2 and sy^2 over the
    // jitters: if that is still <= 0, no jitter brings the pixel inside.
    auto smallestSquare = [](const float* s) {
        float least = s[0] * s[0];
        for (int j = 1; j < 100; ++j) least = std::min(least, s[j] * s[j]);
        return least;
    };
    std::vector<float> rowSquare(FrameImage::height);
    for (int y = 0; y < FrameImage::height; ++y) rowSquare[y] = smallestSquare(&rowSy[static_cast<size_t>(y) * 100]);
    for (int x0 = 0; x0 < FrameImage::width; x0 += blockColumns) {
        float sx2 = smallestSquare(&columnSx[static_cast<size_t>(x0) * 100]);
        for (int x = x0 + 1; x < x0 + blockColumns; ++x) {
            sx2 = std::min(sx2, smallestSquare(&columnSx[static_cast<size_t>(x) * 100]));
        }
        int from = FrameImage::height, to = 0;
        for (int y = 0; y < FrameImage::height; ++y) {
            if (!(0.5f - sx2 - rowSquare[y] <= 0.0f)) {
                from = std::min(from, y);
                to = y + 1;
            }
        }
        if (from >= to) from = to = 0;
        blockRowsFrom.push_back(from / blockRows * blockRows);
        blockRowsTo.push_back((to + blockRows - 1) / blockRows * blockRows);
    }
}

void castFlightView(FlightCastWork& work, FrameImage& image, const Octree* world,
                    const CameraFrame& camera, float pingGlow, double simulatedClock) {
    const uint8_t flash = flashLevel(simulatedClock);
    const bool glowing = pingGlow > 0.05f;
    const FlightFrame frame{&image,
                            world,
                            camera,
                            pingGlow,
                            flash | flash << 8 | flash << 16 | 255u << 24,
                            glowing,
                            glowing && !(pingGlow >= 1.0f),
                            __builtin_cpu_supports("avx2") != 0};
    FlightJob job{&frame, &work};
    work.stripsDrawn.store(0, std::memory_order_relaxed);
    work.pieces.store(static_cast<uint32_t>(pieceCount) << 16, std::memory_order_relaxed);
    // Starting the round publishes the reset counters to the workers.
    work.crew.share(runFlightWorker, &job, std::min(work.threads, pieceCount));
}
