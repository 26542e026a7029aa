#include "Pilot.h"

#include <algorithm>
#include <cmath>

namespace {

struct V {
    double x, y, z;
};
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V operator*(V a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(V a) { return std::sqrt(dot(a, a)); }
V unit(V a) {
    const double l = length(a);
    return l > 0 ? V{a.x / l, a.y / l, a.z / l} : V{0, 0, 0};
}
V fromVec3(Vec3 v) { return {v.x, v.y, v.z}; }
V at(const RoutePoint& p) { return {p.x, p.y, p.z}; }

constexpr double pi = 3.14159265358979323846;

// Angle wrapped into (-pi, pi].
double wrapAngle(double a) {
    while (a > pi) a -= 2 * pi;
    while (a <= -pi) a += 2 * pi;
    return a;
}

// The point `ahead` cells of route length on from where the craft is along
// the route (its progress), interpolated between points.
V pointAhead(const PilotRoute& route, const PilotState& state, double ahead) {
    size_t i = state.progress;
    if (i + 1 >= route.size()) return at(route.back());
    V from = at(route[i]) + (at(route[i + 1]) - at(route[i])) * state.fraction;
    for (;;) {
        const V to = at(route[i + 1]);
        const double step = length(to - from);
        if (step >= ahead) return from + (to - from) * (ahead / step);
        ahead -= step;
        from = to;
        if (++i + 1 >= route.size()) return from;
    }
}

double speedTarget(const FlightState& flight, const PilotRoute& route, const PilotState& state,
                   const PilotOptions& o, V pos, V view) {
    double target = o.topSpeed;
    // Room ahead: every point within braking reach limits the speed now.
    double along = length(at(route[state.progress]) - pos);
    for (size_t i = state.progress; i < route.size(); ++i) {
        if (i > state.progress) along += length(at(route[i]) - at(route[i - 1]));
        const bool last = i + 1 == route.size();
        const int clear = route[i].clearance;
        double allowed = o.topSpeed;
        if (clear >= 1 && clear <= static_cast<int>(o.clearanceSpeeds.size())) {
            allowed = o.clearanceSpeeds[clear - 1];
        }
        if (last) allowed = std::min(allowed, o.arrivalSpeed);
        target = std::min(target, std::sqrt(allowed * allowed + 2.0 * o.braking * along));
        if (along > o.topSpeed * o.topSpeed / (2.0 * o.braking) + 4.0) break;
    }
    // Heading: a craft pointing away from its aim turns on a smaller circle
    // when slow; far off, it stops and turns where it is.
    const double speed = std::fabs(flight.craft.speed) * worldCells;
    const V aim = unit(pointAhead(route, state, o.lookaheadBase + o.lookaheadPerSpeed * speed) - pos);
    const double error = std::acos(std::clamp(dot(aim, view), -1.0, 1.0));
    target = std::min(target, std::max(error > 0.5 ? 0.0 : 0.6, o.topSpeed * (1.0 - error / 0.6)));
    // Bend of the route ahead: slow enough to turn through it.
    const V near = pointAhead(route, state, 2.0);
    const V far = pointAhead(route, state, 2.0 + std::max(4.0, speed));
    if (length(far - near) > 0.5 && length(near - pos) > 0.5) {
        const double bend = std::acos(std::clamp(dot(unit(near - pos), unit(far - near)), -1.0, 1.0));
        target = std::min(target, std::max(1.5, o.topSpeed * (1.0 - bend / 1.2)));
    }
    return target;
}

// Moves the progress on to where the route passes nearest the craft, among
// the next stretch of the route.
void track(const PilotRoute& route, PilotState& state, V pos) {
    double best = -1.0;
    for (size_t i = state.progress; i + 1 < route.size() && i < state.progress + 40; ++i) {
        const V a = at(route[i]), d = at(route[i + 1]) - a;
        const double span = dot(d, d);
        double t = span > 0 ? dot(pos - a, d) / span : 0.0;
        t = std::clamp(t, i == state.progress ? state.fraction : 0.0, 1.0);
        const double distance = length(a + d * t - pos);
        if (best < 0 || distance < best) {
            best = distance;
            state.progress = i;
            state.fraction = t;
        }
    }
}

}  // namespace

Keys pilotKeys(const FlightState& flight, const PilotRoute& route, PilotState& state,
               const PilotOptions& o) {
    const CameraFrame& cam = flight.camera;
    const V pos{cam.pos.x * static_cast<double>(worldCells), cam.pos.y * static_cast<double>(worldCells),
                cam.pos.z * static_cast<double>(worldCells)};
    const V view = fromVec3(cam.view);
    track(route, state, pos);

    Keys keys;
    const double speed = flight.craft.speed * worldCells;
    const double target = speedTarget(flight, route, state, o, pos, view);
    // A step of thrust changes the speed by about 0.14 cells/s.
    const double band = target < 1.0 ? 0.1 : 0.3;
    if (speed < target - 0.1) {
        keys.w = true;
    } else if (speed > target + band) {
        keys.s = true;
    }

    const V aim = pointAhead(route, state, o.lookaheadBase + o.lookaheadPerSpeed * std::fabs(speed));
    const Keys turn = steerTowards(flight, aim.x, aim.y, aim.z, state.hemisphere, state.rolling);
    keys.left = turn.left;
    keys.right = turn.right;
    keys.up = turn.up;
    keys.down = turn.down;
    return keys;
}

Keys steerTowards(const FlightState& flight, double x, double y, double z, int& hemisphere,
                  bool& rolling) {
    const CameraFrame& cam = flight.camera;
    const V pos{cam.pos.x * static_cast<double>(worldCells), cam.pos.y * static_cast<double>(worldCells),
                cam.pos.z * static_cast<double>(worldCells)};
    const V aim = unit(V{x, y, z} - pos);
    const double f = dot(aim, fromVec3(cam.view)), u = dot(aim, fromVec3(cam.up)),
                 r = dot(aim, fromVec3(cam.right));
    Keys keys;
    const double turnStep = 1.0 / 60.0;  // radians a step of roll or pitch turns
    if (std::sqrt(u * u + r * r) < 0.5 * turnStep && f > 0) return keys;  // on course

    // Roll the aim onto the screen's vertical axis, the nearer half (with a
    // margin, so the choice does not flicker when the aim is level).
    const double phi = std::atan2(r, u);  // 0: straight up on screen
    if (std::fabs(phi) < 0.5 * pi - 0.3) hemisphere = 1;
    if (std::fabs(phi) > 0.5 * pi + 0.3) hemisphere = -1;
    const double rollError = hemisphere > 0 ? phi : wrapAngle(phi - pi);
    // Rolling starts when the aim is well off to the side and goes on until
    // the aim is on the axis; a small sideways error is left alone rather
    // than chased round and round.
    const double sideways = std::fabs(std::atan2(r, f));
    if (f < 0 || sideways > 6.0 * turnStep) rolling = true;
    if (std::fabs(rollError) < 0.6 * turnStep) rolling = false;
    if (rolling) {
        // Left turns phi up, Right down.
        if (rollError > 0) {
            keys.right = true;
        } else {
            keys.left = true;
        }
    }
    // Pitch towards the aim (Down lifts the nose, Up lowers it), unless the
    // aim is still far round to the side: pitching then would only wind the
    // craft round it.
    const double pitchError = std::atan2(u, f);
    const bool pitch = hemisphere > 0 ? pitchError > 0.6 * turnStep : pitchError < -0.6 * turnStep;
    if ((!rolling || std::fabs(rollError) < 0.3) && (pitch || f < 0)) {
        keys.down = hemisphere > 0;
        keys.up = hemisphere < 0;
    }
    return keys;
}
