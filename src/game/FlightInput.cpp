#include "game/FlightInput.h"

FlightInput::Next LiveFlightInput::next(Platform& platform, const FlightState&, Keys& keys) {
    // Apply, then draw, then apply in the next drawn frame, and so on.
    applied_ = !applied_;
    if (!applied_) return Next::draw;
    keys = platform.keys();
    return Next::apply;
}

bool LiveFlightInput::stepDue(Platform& platform, const FlightState& flight) {
    return platform.getTime() > flight.clock;
}
