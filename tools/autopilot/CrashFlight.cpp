#include "CrashFlight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Occupancy.h"
#include "Pilot.h"

namespace {

// Steps per frame, repeating: 80 frames drawn per 60 steps.
constexpr uint32_t stepPattern[] = {1, 1, 0, 1, 1, 1, 0, 1, 1, 2, 0, 1};
constexpr int patternLength = sizeof stepPattern / sizeof stepPattern[0];

struct Script {
    FlightLog& log;
    int frame = 0;
    void fly(const Keys& keys) { log.fly(keys, stepPattern[frame++ % patternLength]); }
};

// The first solid cell straight ahead of the start along the direction, in
// cells of travel (0 when none within `reach`).
double firstHit(Occupancy& occupancy, Vec3 from, double dx, double dy, double dz, double reach) {
    for (double t = 0.5; t < reach; t += 0.1) {
        const CellIndex c{cellOf(from.x + dx * t / worldCells), cellOf(from.y + dy * t / worldCells),
                          cellOf(from.z + dz * t / worldCells)};
        if (occupancy.solid(c)) return t;
    }
    return 0.0;
}


// The voxel in sight between `nearest` and `farthest` cells away whose
// direction is nearest the craft's view; false when there is none.
bool voxelInSight(FlightLog& log, double nearest, double farthest, double aim[3]) {
    Occupancy occupancy(log.world);
    const Vec3 from = log.flight.camera.pos;
    const Vec3 view = log.flight.camera.view;
    double bestTurn = 10.0;
    const int count = 4000;
    for (int n = 0; n < count; ++n) {
        // Directions spread evenly over the sphere (golden-angle spiral).
        const double z = 1.0 - 2.0 * (n + 0.5) / count;
        const double radius = std::sqrt(1.0 - z * z), angle = n * 2.39996322972865332;
        const double dx = radius * std::cos(angle), dy = radius * std::sin(angle);
        const double turn = std::acos(std::clamp(dx * view.x + dy * view.y + z * view.z, -1.0, 1.0));
        if (turn >= bestTurn) continue;
        const double hit = firstHit(occupancy, from, dx, dy, z, farthest);
        if (hit < nearest) continue;
        bestTurn = turn;
        aim[0] = from.x * worldCells + dx * (hit + 0.5);
        aim[1] = from.y * worldCells + dy * (hit + 0.5);
        aim[2] = from.z * worldCells + z * (hit + 0.5);
    }
    return bestTurn < 9.0;
}

}  // namespace

bool flyCrash(FlightLog& log) {
    Script script{log};
    for (int i = 0; i < 50; ++i) script.fly(Keys{});  // a look around first

    // Full thrust into a voxel 70 to 110 cells away, steering all the way:
    // fast enough by then to knock it out.
    double aim[3];
    if (!voxelInSight(log, 70.0, 110.0, aim)) {
        std::fprintf(stderr, "autopilot: no voxel in sight for the crash flight\n");
        return false;
    }
    int hemisphere = 1;
    bool rolling = false;
    while (log.sounds.bams == 0 && script.frame < 80 * 30) {
        Keys keys = steerTowards(log.flight, aim[0], aim[1], aim[2], hemisphere, rolling);
        keys.w = true;
        script.fly(keys);
    }
    // On through the gap for a moment, then a look at the camera.
    Keys on;
    on.w = true;
    for (int i = 0; i < 80 * 2; ++i) script.fly(on);
    Keys dump;
    dump.p = true;
    for (int i = 0; i < 2; ++i) script.fly(dump);

    // A gentler bump into another voxel: a bonk that leaves it in place.
    const int hitsBefore = log.sounds.bonks;
    if (voxelInSight(log, 15.0, 60.0, aim)) {
        while (log.sounds.bonks == hitsBefore && script.frame < 80 * 90) {
            Keys keys = steerTowards(log.flight, aim[0], aim[1], aim[2], hemisphere, rolling);
            const float cellsPerSecond = log.flight.craft.speed * worldCells;
            keys.w = cellsPerSecond < 5.0f;
            keys.s = cellsPerSecond > 7.0f;
            script.fly(keys);
        }
    }
    // Roll and pitch about, back thrust, then Escape.
    Keys roll;
    roll.left = true;
    for (int i = 0; i < 80; ++i) script.fly(roll);
    Keys pitch;
    pitch.down = true;
    pitch.right = true;
    for (int i = 0; i < 60; ++i) script.fly(pitch);
    Keys back;
    back.s = true;
    for (int i = 0; i < 60; ++i) script.fly(back);
    for (int i = 0; i < 40; ++i) script.fly(Keys{});
    log.finish(DemoEnd::escape);
    std::fprintf(stderr, "autopilot: crash flight of %d frames, %.2f s: %d hard hits, %d hits in all\n",
                 script.frame, log.flight.clock, log.sounds.bams, log.sounds.bonks);
    if (log.sounds.bams < 1 || log.sounds.bonks < 2) {
        std::fprintf(stderr, "autopilot: the crash flight needs a knock-out and two hits\n");
        return false;
    }
    return true;
}
