// Pilot: chooses the keys of one frame to follow a planned route, from the
// craft's frame and speed, as a player at the keyboard would.
//
// Steering is pure pursuit: the craft aims at the route point a little ahead
// of where it is (farther at speed). The craft can only roll and pitch, each
// at 1 rad/s, so to turn towards the aim point it rolls the point onto its
// vertical screen axis (the nearer half, up or down) and pitches towards it;
// both keys may be held in the same frame. Thrust keeps the speed near a
// target set by how much room the route has ahead: by the clearance of the
// cells ahead (slow close to voxels), the bend of the route, the error of
// the heading, and braking distance to the data voxel at the end.
//
// Units inside: voxel cells (1/1024 of the world) and seconds.
#pragma once

#include <cstddef>
#include <vector>

#include "Occupancy.h"
#include "RoutePlanner.h"
#include "flight/Flight.h"
#include "flight/Keys.h"

struct PilotOptions {
    double topSpeed = 15.0;       // cells/s, below the craft's 16.05
    double braking = 5.0;         // cells/s^2 assumed when planning to slow down
    double arrivalSpeed = 1.0;    // cells/s into the data voxel
    // Speed allowed at a route cell of clearance 1, 2, ... (beyond: top).
    std::vector<double> clearanceSpeeds = {1.2, 2.5, 4.5, 7.0, 10.0};
    double lookaheadBase = 2.5;   // cells
    double lookaheadPerSpeed = 0.6;  // cells per cell/s
};

// The route to follow: points about a cell apart (RoutePlanner.h).
using PilotRoute = std::vector<RoutePoint>;

struct PilotState {
    size_t progress = 0;   // the craft is nearest the route between point
    double fraction = 0.0; // `progress` and the next, this far along (0..1)
    int hemisphere = 1;    // +1: aim brought to screen-up (pitch up), -1: down
    bool rolling = false;  // rolling the aim onto the vertical axis
};

Keys pilotKeys(const FlightState& flight, const PilotRoute& route, PilotState& state,
               const PilotOptions& options);

// The roll and pitch keys that turn the craft towards the point (x, y, z), in
// cells (unwrapped); `hemisphere` and `rolling` as in PilotState.
Keys steerTowards(const FlightState& flight, double x, double y, double z, int& hemisphere,
                  bool& rolling);
