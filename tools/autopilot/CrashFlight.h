// CrashFlight: a short flight as a player might fly it on a first try:
// frames of uneven steps (a game drawing at about 80 frames a second), a
// turn towards a voxel in sight, full thrust into it (a hard hit that knocks
// it out), on through the gap into what lies behind, a camera dump, a few
// turns and back thrust, then Escape.
#pragma once

#include "FlightLog.h"

// Flies it in `log`, finishing its demo; false (with a line on standard
// error) when the flight did not give a knock-out and at least two hits.
bool flyCrash(FlightLog& log);
