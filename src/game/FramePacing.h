// FramePacing: at most one frame per display refresh, when the swap itself
// does not wait for the display (vsync off, or not honoured: a software
// renderer, some drivers).
//
// After each swap the frame loop asks when the next frame may start and
// sleeps until then. Starts are planned one period apart, so a frame that
// took a little longer than a period is followed by one that does not wait,
// keeping the rate; after a stall of more than a period the plan starts
// afresh from now, so there is never a burst of frames to catch up. The
// game's simulation does not depend on this: it steps against the clock.
// Times are seconds on any steady clock.
#pragma once

// The refresh rate assumed when the monitor does not tell its own.
constexpr int unknownRefreshHz = 60;

// Seconds per refresh at `refreshHz`; unknownRefreshHz's when it is 0 or
// less (unknown).
double framePeriod(int refreshHz);

// When the frame after this one may start, given when this one was planned
// to start and the time now (after its swap).
double nextFrameStart(double planned, double now, double period);
