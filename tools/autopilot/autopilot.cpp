// vorlane_autopilot: flies the whole mission with the game's own flight code
// and writes it as a demo, and writes a short hand-flown-style demo with
// collisions and a knock-out.
//
//   vorlane_autopilot --mission demos/mission.demo --crash demos/crash.demo
//
// The mission: for each data voxel in turn (the one at (0.776, 0.677, 0.627),
// then (0.037, 0.134, 0.471), then (0.544, 0.229, 0.841)) a route is planned
// at voxel resolution from where the craft is (RoutePlanner.h) and flown by
// the pilot (Pilot.h), one step a frame. A leg that touches a voxel is flown
// again from its start with a more careful pilot; the demo keeps only legs
// flown clean. The craft wraps through the world's faces on the way.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CrashFlight.h"
#include "FlightLog.h"
#include "Occupancy.h"
#include "Pilot.h"
#include "RoutePlanner.h"
#include "game/DemoRecord.h"

namespace {

constexpr int legOrder[dataVoxelCount] = {1, 0, 2};
// A leg that has not reached its data voxel after this long has failed.
constexpr int maxLegFrames = 60 * 180;

struct Attempt {
    RouteOptions route;
    PilotOptions pilot;
};

// From bold to careful.
std::vector<Attempt> attempts() {
    std::vector<Attempt> list;
    Attempt a;
    a.route.closePenalty = {6.0, 2.0, 0.5};
    a.pilot.topSpeed = 15.8;
    a.pilot.clearanceSpeeds = {1.5, 3.5, 6.0, 9.0, 12.0};
    list.push_back(a);
    list.push_back(Attempt{});
    a = Attempt{};
    a.pilot.topSpeed = 12.0;
    a.pilot.clearanceSpeeds = {0.8, 1.8, 3.5, 5.5, 8.0};
    list.push_back(a);
    a.route.closePenalty = {30.0, 10.0, 4.0, 1.5, 0.5};
    a.pilot.braking = 3.5;
    list.push_back(a);
    a.pilot.topSpeed = 8.0;
    a.pilot.clearanceSpeeds = {0.5, 1.0, 2.0, 3.5, 5.0};
    a.pilot.lookaheadBase = 1.5;
    list.push_back(a);
    return list;
}

// Flies one leg in `log`; false when it bounced off a voxel or ran too long.
// `trace`: a line on standard error twice a second of flight.
bool flyLeg(FlightLog& log, int index, const Attempt& attempt, bool trace) {
    Occupancy occupancy(log.world);
    const CellBox box = dataVoxelBox(log.world, index);
    const Vec3 p = log.flight.camera.pos;
    const CellIndex start{cellOf(p.x), cellOf(p.y), cellOf(p.z)};
    const std::vector<CellIndex> cells = planRoute(occupancy, start, box, attempt.route);
    if (cells.empty()) return false;
    const PilotRoute route = straightenRoute(occupancy, cells, box, 6);
    PilotState state;
    for (int frame = 0; frame < maxLegFrames; ++frame) {
        const Keys keys = pilotKeys(log.flight, route, state, attempt.pilot);
        if (trace && frame % 30 == 0) {
            const CameraFrame& c = log.flight.camera;
            const RoutePoint& at = route[state.progress];
            std::fprintf(stderr,
                         "  t %.1f pos (%.1f %.1f %.1f) point %zu/%zu (%.1f %.1f %.1f) clear %d speed %.2f view (%.2f %.2f %.2f) keys %s%s%s%s%s%s\n",
                         log.flight.clock, c.pos.x * 1024, c.pos.y * 1024, c.pos.z * 1024,
                         state.progress, route.size(), at.x, at.y, at.z, at.clearance,
                         log.flight.craft.speed * 1024, c.view.x, c.view.y, c.view.z,
                         keys.w ? "W" : "", keys.s ? "S" : "", keys.left ? "L" : "",
                         keys.right ? "R" : "", keys.up ? "U" : "", keys.down ? "D" : "");
        }
        if (log.fly(keys, 1)) {
            std::fprintf(stderr, "autopilot: leg to data voxel %d hit a voxel at (%.6f, %.6f, %.6f), route point %zu of %zu\n",
                         index, log.flight.camera.pos.x, log.flight.camera.pos.y,
                         log.flight.camera.pos.z, state.progress, route.size());
            return false;
        }
        if (log.complete || log.mission.collected[index]) return true;
    }
    std::fprintf(stderr, "autopilot: leg to data voxel %d ran out of time\n", index);
    return false;
}

bool flyMission(FlightLog& log, bool trace) {
    const std::vector<Attempt> list = attempts();
    for (int index : legOrder) {
        const FlightLog start = log;
        bool flown = false;
        for (size_t a = 0; a < list.size() && !flown; ++a) {
            log = start;
            flown = flyLeg(log, index, list[a], trace);
            std::fprintf(stderr, "autopilot: data voxel %d, pilot %zu: %s, %.2f s of flight\n", index,
                         a, flown ? "collected" : "failed", log.flight.clock);
        }
        if (!flown) return false;
    }
    log.finish(DemoEnd::missionComplete);
    return log.complete;
}

bool write(const char* path, const Demo& demo) {
    if (!writeDemoFile(path, demo)) return false;
    std::printf("%s: %u frames\n", path, demo.frameCount);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* missionPath = nullptr;
    const char* crashPath = nullptr;
    bool trace = false;
    for (int i = 1; i < argc; ++i) trace |= std::strcmp(argv[i], "--trace") == 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--mission") == 0) missionPath = argv[i + 1];
        if (std::strcmp(argv[i], "--crash") == 0) crashPath = argv[i + 1];
    }
    if (missionPath == nullptr && crashPath == nullptr) {
        std::fprintf(stderr, "usage: vorlane_autopilot [--trace] [--mission FILE] [--crash FILE]\n");
        return 2;
    }
    if (missionPath) {
        FlightLog log;
        if (!flyMission(log, trace)) {
            std::fprintf(stderr, "autopilot: the mission was not completed\n");
            return 1;
        }
        if (!write(missionPath, log.demo)) return 1;
    }
    if (crashPath) {
        FlightLog log;
        if (!flyCrash(log)) return 1;
        if (!write(crashPath, log.demo)) return 1;
    }
    return 0;
}
