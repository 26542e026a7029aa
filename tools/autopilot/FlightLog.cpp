#include "FlightLog.h"

#include "game/DemoRecord.h"
#include "world/MTRand.h"
#include "world/WorldGrowth.h"

FlightLog::FlightLog() {
    // The stream as the game starts it, whatever drew from it before.
    mtRand.seed(worldSeed);
    growWorld(world);
    demo = startDemo(demoWorldCheck(world));
    flight.mission = &mission;
    beginFlight(flight.camera, flight.craft);
    beginMission(mission);
    sounds.startFlightSounds();
}

FlightLog& FlightLog::operator=(const FlightLog& other) {
    world = other.world;
    mission = other.mission;
    flight = other.flight;
    flight.mission = &mission;  // our own, not the other's
    sounds = other.sounds;
    demo = other.demo;
    complete = other.complete;
    bounces = other.bounces;
    return *this;
}

bool FlightLog::fly(const Keys& keys, uint32_t steps) {
    readFlightControls(flight.craft, keys, sounds);
    bool bounced = false;
    uint32_t ran = 0;
    while (ran < steps && !complete) {
        ++ran;
        // A bounce sets the speed to minus half the step's speed; a pick-up
        // that is not the last bounces too, but sets a collected flag.
        const float stepSpeed = thrustAndDrag(flight.craft.speed, flight.craft.thrust);
        const MissionState before = mission;
        complete = stepFlight(flight, &world, sounds);
        if (!complete && stepSpeed != 0.0f && flight.craft.speed == -stepSpeed * 0.5f &&
            before.collected == mission.collected) {
            bounced = true;
            ++bounces;
        }
    }
    recordDemoFrame(demo, keys, ran, flight);
    return bounced;
}

void FlightLog::finish(DemoEnd end) { finishDemo(demo, flight, end); }
