// WalkTables: the tables the two ray walks (one ray, four rays) share.
// Internal to the world floor's traversal; nothing else includes it.
//
// Octants are numbered in the ray's mirrored frame (the stored child index
// XOR the mirror mask), bit 2 x, bit 1 y, bit 0 z.
#pragma once

#include <cstdint>

namespace walk {

// Stepping from octant cur compares its exit parameters q (per axis, the
// midpoint, or the node's upper parameter where cur's bit is set) as
// nextChild does: if qx < qz then (qx < qy ? x : y) else (qy < qz ? y : z),
// crossing into cur with that bit set, or out of the node when it is set
// already. Every comparison that can come up is one of twelve: for the
// pairs xz, xy and yz, 4 bits each, bit 2a + b comparing the first axis's
// midpoint (a = 0) or upper parameter (a = 1) with the second's (b alike).
//
// Each step sets a bit, so the octants of a walk come in increasing order
// and a walk is the set of its octants. pathSets[the twelve bits][start]:
// the octants visited from `start` on (start included).
struct PathSets {
    uint8_t set[4096][8];
    uint8_t pad[4];  // a 32-bit read at the last entry stays inside the table
    constexpr PathSets() : set{}, pad{} {
        for (int bits = 0; bits < 4096; ++bits) {
            for (int start = 0; start < 8; ++start) {
                int octants = 0;
                for (int cur = start; cur != 8;) {
                    octants |= 1 << cur;
                    const int bx = cur >> 2 & 1, by = cur >> 1 & 1, bz = cur & 1;
                    const bool xz = bits >> (2 * bx + bz) & 1;
                    const bool xy = bits >> (4 + 2 * bx + by) & 1;
                    const bool yz = bits >> (8 + 2 * by + bz) & 1;
                    const int axis = xz ? (xy ? 4 : 2) : (yz ? 2 : 1);
                    cur = (cur & axis) ? 8 : cur | axis;
                }
                set[bits][start] = static_cast<uint8_t>(octants);
            }
        }
    }
};
inline constexpr PathSets pathSets{};

// mirroredMasks[mirror][mask]: a child mask in the frame mirrored by
// `mirror` (bit i is stored bit i ^ mirror).
struct MirroredMasks {
    uint8_t mask[8][256];
    constexpr MirroredMasks() : mask{} {
        for (int mirror = 0; mirror < 8; ++mirror) {
            for (int m = 0; m < 256; ++m) {
                int out = 0;
                for (int i = 0; i < 8; ++i) out |= (m >> (i ^ mirror) & 1) << i;
                mask[mirror][m] = static_cast<uint8_t>(out);
            }
        }
    }
};
inline constexpr MirroredMasks mirroredMasks{};

}  // namespace walk
