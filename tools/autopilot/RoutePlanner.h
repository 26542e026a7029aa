// RoutePlanner: a route through empty voxel cells from the craft to a data
// voxel, found by A* over the 1024^3 cells of the wrapping world.
//
// Moves go to the 26 neighbours; a diagonal move needs every cell of its
// bounding box empty, so the straight line between two cell centres never
// clips a voxel's corner. A move costs its length times 1 plus a penalty for
// passing close to voxels (by the cell's clearance), so the route keeps its
// distance where it can and threads the clutter only where it must. The
// heuristic is the free 26-neighbour distance over the wrapped axes, scaled
// by `greed` (1: shortest; above 1: quicker to find, a little longer).
#pragma once

#include <vector>

#include "Occupancy.h"

struct RouteOptions {
    double greed = 1.3;
    // Added cost per unit of length at clearance 1, 2, 3, ... (index - 1);
    // none past the end of the list.
    std::vector<double> closePenalty = {12.0, 4.0, 1.5, 0.5};
    long maxExpanded = 20000000;
};

// The cells from `start` to the first cell inside `target` (both included),
// unwrapped so that neighbours differ by at most 1 on each axis; empty when
// no route was found.
std::vector<CellIndex> planRoute(Occupancy& occupancy, CellIndex start, const CellBox& target,
                                 const RouteOptions& options);

// A point of a straightened route, in cells (unwrapped), with the clearance
// of its cell.
struct RoutePoint {
    double x, y, z;
    int clearance;
};

// The cell route pulled straight: from each corner, the farthest later cell
// (up to 64 on) whose straight line keeps at least the clearance the cells
// in between had (up to `limit`), sampled every quarter cell; the result is
// those straight runs with a point about every cell.
std::vector<RoutePoint> straightenRoute(Occupancy& occupancy, const std::vector<CellIndex>& cells,
                                        const CellBox& target, int limit);
