// The software ray-cast views: one ray per pixel of the 320 x 240 image,
// cast through an octree into the FrameImage.
//
// Pixels are visited column by column (x outer, 0..319; y inner, 0..239) and
// every pixel draws its jitter (and, in the briefing, grain) words from the
// shared generator in a fixed order, so the order of pixels fixes which
// random value lands where. Per-pixel quantities (sx, sy, w, r and the
// direction) are 32-bit floats; clocks and sines are double.
//
// The camera is an orthographic fisheye: a pixel's screen coordinates sx, sy
// are the ray's components along right and up, and the forward component is
// sqrt(0.5 - sx^2 - sy^2), so the rim of the round window (sx^2 + sy^2 = 0.5)
// lies 90 degrees off the view vector.
//
// The briefing cast is in ViewCast.cpp, the flight cast in FlightCast.cpp.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "flight/Flight.h"
#include "render/CastCrew.h"
#include "render/FrameImage.h"
#include "world/Octree.h"
#include "world/Vec3.h"

// The library clock in seconds; the briefing cast reads it per pixel and per
// flashing channel, as the game's clock advances while the frame is cast.
using ClockReader = std::function<double()>;

// Grey level of a flashing (flagged) voxel at the given phase in seconds:
// the integer part of 128 sin(4 t) + 128. At the peak this is exactly 256,
// which is stored as 255 rather than wrapping to a black flash.
uint8_t flashLevel(double seconds);

// The briefing screen's view: the briefing octree seen from
// (0.251, 0.251, sin t - 1.5) with the camera's right and up and the fixed
// forward (0, 0, 1), inside a rounded-square window, with grain 0..19 added
// to every pixel in the window. Draws three words per pixel.
void castBriefingView(FrameImage& image, const Octree* briefing, Vec3 right, Vec3 up,
                      const ClockReader& clock);

// The flight cast's working memory, held by its caller for the run: the
// frame's jitter remainders, the screen coordinate of every column and row
// for each remainder, the strips' hand-over counters and the crew of worker
// threads. `threads` is the number of workers a frame is cast on (0: one per
// core).
struct FlightCastWork {
    explicit FlightCastWork(int threads = 0);

    int threads;
    // Two remainders mod 100 per pixel, in cast order; kept only for the
    // rows a frame works out (see blockRowsFrom), the rest are stale.
    std::vector<uint8_t> jitter;
    std::vector<float> columnSx;  // [x * 100 + j]: sx of column x with remainder j
    std::vector<float> rowSy;     // [y * 100 + j]: sy of row y with remainder j
    // Per block of columns (those cast together): the rows [from, to) where
    // some jitter can put a pixel inside the round window (w > 0), bounds on
    // whole blocks of rows.
    std::vector<int> blockRowsFrom, blockRowsTo;
    std::atomic<int> stripsDrawn{0};  // strips whose jitter is in `jitter`
    // The pieces of strips no worker has taken yet, [left, right) as
    // left | right << 16.
    std::atomic<uint32_t> pieces{0};
    CastCrew crew;
};

// The flight view: the world from the craft's frame inside the round window,
// background very dark blue, data voxels flashing with the simulated clock,
// green ping glow while `pingGlow` > 0.05. Draws two words per pixel.
//
// The words are drawn on the calling thread in pixel order, strip by strip
// of columns; the other workers cast strips (in halves) from the left as
// soon as their words are drawn, and the calling thread, once it has drawn
// the last, casts them from the right until they meet. Only the remainders of pixels the
// window can reach are worked out (all of them under a glow below 1, which
// shows every pixel's w). The pixels are the same for any number of threads.
void castFlightView(FlightCastWork& work, FrameImage& image, const Octree* world,
                    const CameraFrame& camera, float pingGlow, double simulatedClock);
