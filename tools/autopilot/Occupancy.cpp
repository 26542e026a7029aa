/*
 * Answers, for each voxel cell, whether `locate` at its centre finds a voxel, caching the answers
 * per 8^3 brick as a 512-bit mask and a solid count. `solid` wraps the cell, fetches its brick
 * (filled on first touch) and tests one bit. `clearance` first uses brick counts to skip empty
 * surroundings, then scans cubic shells. Cached bricks go stale when the world changes, until
 * `forgetAll` clears them.
 */
#include "Occupancy.h"

#include <cmath>

namespace {

constexpr int brickCells = 8;
constexpr int bricksPerAxis = worldCells / brickCells;

int wrap(int n, int size) {
    // C++ `%` keeps the dividend's sign, so wrap(-1, 1024) first gives -1 and then 1023.
    const int m = n % size;
    return m < 0 ? m + size : m;
}

}  // namespace

int cellOf(double c) { return static_cast<int>(std::floor(c * worldCells)); }

double cellCentre(int n) { return (n + 0.5) / worldCells; }

CellIndex wrapped(CellIndex c) {
    return {wrap(c.i, worldCells), wrap(c.j, worldCells), wrap(c.k, worldCells)};
}

bool CellBox::contains(CellIndex c) const {
    const CellIndex w = wrapped(c);
    // Distance upwards from `lo` modulo the world, so a box at 1020 of size 8 contains cell 2: (2
    // - 1020) wraps to 6, which is below 8.
    auto in = [this](int v, int lo) { return wrap(v - lo, worldCells) < size; };
    return size > 0 && in(w.i, low.i) && in(w.j, low.j) && in(w.k, low.k);
}

CellBox dataVoxelBox(const Octree& world, int index) {
    const Vec3& p = dataVoxelPositions[index];
    const Cell cell = locate(world, p.x, p.y, p.z);
    CellBox box;
    // A default box (size 0) unless the lookup ends on a data voxel.
    if (leafOf(world, cell) == nullptr || leafOf(world, cell)->flag != flagData) return box;
    box.size = 1 << (voxelDepth - cell.depth);
    // Rounds down to a multiple of the size to match the node's edges: cell 13 with size 4 gives
    // 12.
    auto low = [&box](float c) { return cellOf(c) / box.size * box.size; };
    box.low = {low(p.x), low(p.y), low(p.z)};
    return box;
}

const Occupancy::Brick& Occupancy::brick(int bi, int bj, int bk) {
    bi = wrap(bi, bricksPerAxis);
    bj = wrap(bj, bricksPerAxis);
    bk = wrap(bk, bricksPerAxis);
    // With 128 bricks per axis, wrapped indices give distinct keys from 0 to 128^3 - 1.
    const uint32_t key = static_cast<uint32_t>((bi * bricksPerAxis + bj) * bricksPerAxis + bk);
    auto found = bricks_.find(key);
    if (found != bricks_.end()) return found->second;
    Brick b;
    for (int x = 0; x < brickCells; ++x) {
        for (int y = 0; y < brickCells; ++y) {
            for (int z = 0; z < brickCells; ++z) {
                const Cell cell = locate(world_, static_cast<float>(cellCentre(bi * brickCells + x)),
                                         static_cast<float>(cellCentre(bj * brickCells + y)),
                                         static_cast<float>(cellCentre(bk * brickCells + z)));
                if (leafOf(world_, cell) == nullptr) {
                    // An empty node this high holds the whole brick: done.
                    if (cell.depth < 7 && x == 0 && y == 0 && z == 0) return bricks_[key] = b;
                    continue;
                }
                // For example, x=1, y=2, z=3 gives bit 83: word 1, bit 19.
                const int bit = x * 64 + y * 8 + z;
                b.bits[bit / 64] |= uint64_t{1} << (bit % 64);
                ++b.count;
            }
        }
    }
    return bricks_[key] = b;
}

bool Occupancy::solid(CellIndex c) {
    const CellIndex w = wrapped(c);
    const Brick& b = brick(w.i / brickCells, w.j / brickCells, w.k / brickCells);
    const int bit = (w.i % brickCells) * 64 + (w.j % brickCells) * 8 + (w.k % brickCells);
    return b.bits[bit / 64] >> (bit % 64) & 1u;
}

int Occupancy::clearance(CellIndex c, int limit, const CellBox& through) {
    // Cells of `through` never block, so a route may run into its target.
    auto blocking = [&](CellIndex n) { return solid(n) && !through.contains(n); };
    if (blocking(c)) return 0;
    // Whole empty bricks around: nothing within the limit.
    auto brickOf = [](int v) { return static_cast<int>(std::floor(static_cast<double>(v) / brickCells)); };
    bool allEmpty = true;
    for (int bi = brickOf(c.i - limit); bi <= brickOf(c.i + limit) && allEmpty; ++bi) {
        for (int bj = brickOf(c.j - limit); bj <= brickOf(c.j + limit) && allEmpty; ++bj) {
            for (int bk = brickOf(c.k - limit); bk <= brickOf(c.k + limit) && allEmpty; ++bk) {
                if (brick(bi, bj, bk).count > 0) allEmpty = false;
            }
        }
    }
    if (allEmpty) return limit;
    // Shell by shell outwards.
    for (int r = 1; r < limit; ++r) {
        for (int di = -r; di <= r; ++di) {
            for (int dj = -r; dj <= r; ++dj) {
                for (int dk = -r; dk <= r; ++dk) {
                    if (std::abs(di) != r && std::abs(dj) != r && std::abs(dk) != r) continue;
                    if (blocking({c.i + di, c.j + dj, c.k + dk})) return r;
                }
            }
        }
    }
    return limit;
}
