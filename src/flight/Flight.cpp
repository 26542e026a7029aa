#include "flight/Flight.h"
// placeholder until the flight model lands
void beginFlight(CameraFrame& camera, CraftState& craft) {
    camera = CameraFrame{{0.583f, 0.655f, 0.514f}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    craft = CraftState{};
}
void readFlightControls(CraftState&, const Keys&, SoundBank&) {}
bool stepFlight(FlightState& flight, OctreeNode*, SoundBank&) {
    flight.clock += static_cast<double>(stepLength);
    return false;
}
