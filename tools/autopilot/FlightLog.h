// FlightLog: a flight flown frame by frame outside the game's frame loop, as
// the flight phase flies it (the controls read once a frame with the frame's
// keys, then the frame's steps), and noted into a demo as it goes.
#pragma once

#include <cstdint>

#include "QuietSounds.h"
#include "flight/Flight.h"
#include "flight/Mission.h"
#include "game/DemoFormat.h"
#include "world/Octree.h"

struct FlightLog {
    Octree world;
    MissionState mission;
    FlightState flight;
    QuietSounds sounds;
    Demo demo;
    bool complete = false;  // the third data voxel was collected
    int bounces = 0;        // off solid voxels (not counting data voxels)

    // The world grown as the game grows it, the flight as the phase begins it.
    FlightLog();
    FlightLog(const FlightLog& other) { *this = other; }
    FlightLog& operator=(const FlightLog& other);

    // One frame: returns true when a step of it bounced off a solid voxel.
    bool fly(const Keys& keys, uint32_t steps);

    // The demo's trailer.
    void finish(DemoEnd end);
};
