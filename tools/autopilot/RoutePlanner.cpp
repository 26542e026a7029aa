/*
 * Plans a route with A* over voxel cells, then pulls it straight into points about a cell apart.
 * planRoute packs each unwrapped cell into a 63-bit key and keeps each cell's best cost and parent
 * in a hash map. It pushes a new queue entry whenever a cell's cost improves and skips stale
 * entries when they are popped. Penalties and clearances are cached per cell, so Occupancy is
 * asked about each cell once. straightenRoute takes planRoute's cells, which must not be empty,
 * and joins corners by straight runs, recording each point's clearance.
 */
#include "RoutePlanner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <queue>
#include <unordered_map>

namespace {

// Unwrapped cells within +-2^20 of the origin, packed in 63 bits.
uint64_t keyOf(CellIndex c) {
    // Each axis is shifted by 2^20 into 21 bits; for example i = -3 becomes 1048573. Only indices
    // in [-2^20, 2^20) round-trip.
    auto part = [](int v) { return static_cast<uint64_t>(v + (1 << 20)) & 0x1fffffu; };
    return part(c.i) << 42 | part(c.j) << 21 | part(c.k);
}

CellIndex cellOfKey(uint64_t key) {
    // This reverses the shift, so cellOfKey(keyOf(c)) equals c within that range.
    auto part = [](uint64_t v) { return static_cast<int>(v & 0x1fffffu) - (1 << 20); };
    return {part(key >> 42), part(key >> 21), part(key)};
}

// Shortest wrapped distance between two cell indices on one axis.
int axisGap(int from, int lowTarget, int size) {
    int best = worldCells;
    for (int t = lowTarget; t < lowTarget + size; ++t) {
        // C++ % keeps the sign of a negative difference, hence the correction. With worldCells
        // 1024, from 1020 and t 3, d is -1017, then 7, and the minimum of 7 and 1017 is 7.
        int d = (t - from) % worldCells;
        if (d < 0) d += worldCells;
        best = std::min(best, std::min(d, worldCells - d));
    }
    return best;
}

// Free 26-neighbour distance to the box.
double heuristic(CellIndex c, const CellBox& target) {
    int d[3] = {axisGap(c.i, target.low.i, target.size), axisGap(c.j, target.low.j, target.size),
                axisGap(c.k, target.low.k, target.size)};
    std::sort(d, d + 3);  // d[0] <= d[1] <= d[2]
    // Runs diagonally on all three axes for the smallest gap, then on two, then straight. Gaps 2,
    // 5 and 9 give 2√3 + 3√2 + 4 ≈ 11.71. Each move costs at least its length, so at greed 1 this
    // never overestimates.
    return std::sqrt(3.0) * d[0] + std::sqrt(2.0) * (d[1] - d[0]) + (d[2] - d[1]);
}

struct Visit {
    double cost = 0.0;
    uint64_t from = 0;
    bool closed = false;
};

struct Open {
    double estimate;
    double cost;
    uint64_t key;
    // This is inverted because std::priority_queue pops its largest element, so the smallest
    // estimate comes out first.
    bool operator<(const Open& o) const { return estimate > o.estimate; }
};

}  // namespace

std::vector<CellIndex> planRoute(Occupancy& occupancy, CellIndex start, const CellBox& target,
                                 const RouteOptions& options) {
    // Clearance is looked up only up to limit, and clearances at or above limit carry no penalty.
    // With the four default penalties, limit is 5 and a clearance-3 cell adds 1.5 per unit of
    // length.
    const int limit = static_cast<int>(options.closePenalty.size()) + 1;
    std::unordered_map<uint64_t, Visit> visits;
    std::unordered_map<uint64_t, double> penalties;  // per cell, once looked up
    auto penalty = [&](CellIndex c) {
        const uint64_t key = keyOf(c);
        auto found = penalties.find(key);
        if (found != penalties.end()) return found->second;
        const int clear = occupancy.clearance(c, limit, target);
        const double p = clear >= 1 && clear < limit ? options.closePenalty[clear - 1] : 0.0;
        return penalties[key] = p;
    };
    // Target cells count as passable even when solid, so the route can enter the data voxel.
    auto passable = [&](CellIndex c) { return target.contains(c) || !occupancy.solid(c); };

    std::priority_queue<Open> open;
    const uint64_t startKey = keyOf(start);
    // The start is its own parent, and path reconstruction stops on reaching startKey.
    visits[startKey] = Visit{0.0, startKey, false};
    open.push({heuristic(start, target) * options.greed, 0.0, startKey});
    long expanded = 0;
    while (!open.empty()) {
        const Open top = open.top();
        open.pop();
        Visit& visit = visits[top.key];
        // A cell can sit in the queue several times; only the entry matching its recorded cost is
        // expanded.
        if (visit.closed || top.cost > visit.cost) continue;
        visit.closed = true;
        const CellIndex c = cellOfKey(top.key);
        // The goal is tested when a cell is popped, not when it is pushed, so the route returned
        // is the cheapest one reached in queue order.
        if (target.contains(c)) {
            std::vector<CellIndex> route;
            for (uint64_t k = top.key;; k = visits[k].from) {
                route.push_back(cellOfKey(k));
                if (k == startKey) break;
            }
            std::reverse(route.begin(), route.end());
            std::fprintf(stderr, "autopilot: route of %zu cells, %ld cells expanded\n",
                         route.size(), expanded);
            return route;
        }
        // Past maxExpanded the search stops and falls through to the empty result.
        if (++expanded > options.maxExpanded) break;
        for (int di = -1; di <= 1; ++di) {
            for (int dj = -1; dj <= 1; ++dj) {
                for (int dk = -1; dk <= 1; ++dk) {
                    if (di == 0 && dj == 0 && dk == 0) continue;
                    const CellIndex n{c.i + di, c.j + dj, c.k + dk};
                    // Every cell of the move's bounding box must be passable.
                    bool clear = true;
                    for (int a = std::min(0, di); a <= std::max(0, di) && clear; ++a) {
                        for (int b = std::min(0, dj); b <= std::max(0, dj) && clear; ++b) {
                            for (int e = std::min(0, dk); e <= std::max(0, dk) && clear; ++e) {
                                // The origin is skipped and the destination itself is included.
                                // For a move of (1,1,0), the cells (1,0,0), (0,1,0) and (1,1,0)
                                // must all be passable.
                                if ((a || b || e) && !passable({c.i + a, c.j + b, c.k + e})) clear = false;
                            }
                        }
                    }
                    if (!clear) continue;
                    const double length = std::sqrt(static_cast<double>(di * di + dj * dj + dk * dk));
                    // The destination's penalty scales the move: a diagonal of √2 into a
                    // clearance-1 cell costs √2·13 ≈ 18.4 with the defaults.
                    const double cost = top.cost + length * (1.0 + penalty(n));
                    const uint64_t key = keyOf(n);
                    auto found = visits.find(key);
                    if (found != visits.end() && (found->second.closed || found->second.cost <= cost)) continue;
                    // This replaces any earlier open record, and the older queue entry becomes
                    // stale.
                    visits[key] = Visit{cost, top.key, false};
                    open.push({cost + heuristic(n, target) * options.greed, cost, key});
                }
            }
        }
    }
    std::fprintf(stderr, "autopilot: no route found (%ld cells expanded)\n", expanded);
    return {};
}

std::vector<RoutePoint> straightenRoute(Occupancy& occupancy, const std::vector<CellIndex>& cells,
                                        const CellBox& target, int limit) {
    std::unordered_map<uint64_t, int> known;
    auto clearanceOf = [&](CellIndex c) {
        const uint64_t key = keyOf(c);
        auto found = known.find(key);
        if (found != known.end()) return found->second;
        // A target cell is where the route ends: room enough.
        return known[key] = target.contains(c) ? limit : occupancy.clearance(c, limit, target);
    };
    auto cellAt = [](double x, double y, double z) {
        return CellIndex{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)),
                         static_cast<int>(std::floor(z))};
    };
    auto centre = [](CellIndex c) { return RoutePoint{c.i + 0.5, c.j + 0.5, c.k + 0.5, 0}; };
    // The straight line between two route cells keeps `need` everywhere.
    auto straight = [&](size_t from, size_t to, int need) {
        const RoutePoint a = centre(cells[from]), b = centre(cells[to]);
        const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Samples are taken four per cell, and both ends are skipped because they are route cells.
        const int samples = static_cast<int>(std::ceil(length * 4.0));
        for (int n = 1; n < samples; ++n) {
            const double t = static_cast<double>(n) / samples;
            if (clearanceOf(cellAt(a.x + dx * t, a.y + dy * t, a.z + dz * t)) < need) return false;
        }
        return true;
    };

    std::vector<RoutePoint> points;
    size_t corner = 0;
    while (corner + 1 < cells.size()) {
        size_t farthest = corner + 1;
        int need = limit;
        // need is the lowest clearance of the cells after the corner up to j. Because farthest
        // keeps the last j that passes, a later cell can still win after an earlier one failed,
        // within 64 cells.
        for (size_t j = corner + 1; j < cells.size() && j <= corner + 64; ++j) {
            need = std::min(need, clearanceOf(cells[j]));
            if (straight(corner, j, std::min(need, clearanceOf(cells[corner])))) farthest = j;
        }
        // The run from this corner to the next, a point about every cell.
        const RoutePoint a = centre(cells[corner]), b = centre(cells[farthest]);
        const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        // A run yields ceil(length) points and stops short of farthest, which starts the next run.
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::sqrt(dx * dx + dy * dy + dz * dz))));
        for (int n = 0; n < pieces; ++n) {
            const double t = static_cast<double>(n) / pieces;
            RoutePoint p{a.x + dx * t, a.y + dy * t, a.z + dz * t, 0};
            p.clearance = clearanceOf(cellAt(p.x, p.y, p.z));
            points.push_back(p);
        }
        corner = farthest;
    }
    // Runs never include their end cell, so the final cell is added here. A single-cell route
    // yields only this point.
    RoutePoint last = centre(cells.back());
    last.clearance = clearanceOf(cells.back());
    points.push_back(last);
    return points;
}
