/*
 * Turns refresh rates into frame periods and plans when each next frame starts.
 */
#include "game/FramePacing.h"

double framePeriod(int refreshHz) { return 1.0 / (refreshHz > 0 ? refreshHz : unknownRefreshHz); }

double nextFrameStart(double planned, double now, double period) {
    const double next = planned + period;
    return next < now - period ? now : next;
}
