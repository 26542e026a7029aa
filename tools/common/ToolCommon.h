// Helpers shared by the asset tools that write data/: a small seeded random
// generator and hash noise (so every run produces the same bytes), and
// output paths.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace tools {

// xorshift64*: our own generator rather than <random> distributions, whose
// output differs between standard libraries.
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint32_t next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
    }
    // Uniform in [0, 1).
    double uniform() { return next() * (1.0 / 4294967296.0); }
    // Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Uniform in [-1, 1).
    double bipolar() { return 2.0 * uniform() - 1.0; }
};

inline uint32_t hash3(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Hash of a lattice point as a value in [0, 1).
inline double hashUnit(int32_t x, int32_t y, uint32_t seed) {
    return hash3(x, y, seed) * (1.0 / 4294967296.0);
}

// Smooth value noise in [0, 1) with a lattice step of `scale` units.
inline double valueNoise(double x, double y, double scale, uint32_t seed) {
    double fx = x / scale, fy = y / scale;
    double ix = std::floor(fx), iy = std::floor(fy);
    double tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3.0 - 2.0 * tx);
    ty = ty * ty * (3.0 - 2.0 * ty);
    int32_t x0 = static_cast<int32_t>(ix), y0 = static_cast<int32_t>(iy);
    double a = hashUnit(x0, y0, seed), b = hashUnit(x0 + 1, y0, seed);
    double c = hashUnit(x0, y0 + 1, seed), d = hashUnit(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// The directory the tools write into: the first argument, or "data".
inline std::string outputDir(int argc, char** argv) {
    return argc > 1 ? std::string(argv[1]) : std::string("data");
}

inline std::string joinPath(const std::string& dir, const char* name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

}  // namespace tools
