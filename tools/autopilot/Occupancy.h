// Occupancy: the world at voxel resolution for the route planner, with a
// measure of how close a cell is to the nearest voxel.
//
// Cells are the 1024^3 voxel cells of the unit cube, indexed by integers that
// wrap (cell 1024 is cell 0), since the world repeats outside the cube. A
// cell is solid when `locate` at its centre finds a voxel (ordinary or data);
// cells are looked up lazily in bricks of 8^3 and kept, so a search touches
// the tree once per brick it comes near.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "world/Octree.h"

struct CellIndex {
    int i, j, k;  // unwrapped: any integers
};

inline bool operator==(CellIndex a, CellIndex b) { return a.i == b.i && a.j == b.j && a.k == b.k; }

// Cells per axis of the world.
constexpr int worldCells = 1024;

// The cell a world coordinate lies in (floor of c * 1024, unwrapped).
int cellOf(double c);
// The centre of a cell, in world units (unwrapped).
double cellCentre(int n);
// The cell brought into 0..1023.
CellIndex wrapped(CellIndex c);

// The cells of a data voxel: the cube of edge 2^-depth that `locate` finds
// at its position, as the range [low, low + size) per axis (wrapped).
struct CellBox {
    CellIndex low{0, 0, 0};
    int size = 0;  // 0: no box
    bool contains(CellIndex c) const;
};
CellBox dataVoxelBox(const Octree& world, int index);

class Occupancy {
public:
    explicit Occupancy(const Octree& world) : world_(world) {}

    bool solid(CellIndex c);

    // Chebyshev distance from `c` to the nearest solid cell outside `through`
    // (the target, which the route may touch), from 1 (a neighbour) up to
    // `limit` (none nearer); 0 when `c` itself is such a cell.
    int clearance(CellIndex c, int limit, const CellBox& through);

    // The world changed (a pick-up, a knock-out): look cells up again.
    void forgetAll() { bricks_.clear(); }

private:
    struct Brick {
        std::array<uint64_t, 8> bits{};  // bit (x*64 + y*8 + z) of its 8^3 cells
        int count = 0;                   // solid cells in it
    };
    const Brick& brick(int bi, int bj, int bk);

    const Octree& world_;
    std::unordered_map<uint32_t, Brick> bricks_;
};
