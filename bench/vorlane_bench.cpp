// Benchmark: the game's world and flight cast against the plain pointer
// octree and single-thread cast as first written, measured in the same run.
// Prints medians and ratios; never fails on time. Checks as it goes that
// both generators draw the same words into the same tree and that every
// cast frame has the plain frame's pixels.
//
//   vorlane_bench [--frames N] [--write-view FILE.tga]
//
// --write-view saves the start frame's view (the 320 x 240 block, upright)
// for looking at, e.g. behind the cabin layers.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <stb_image_write.h>

#include "flight/Flight.h"
#include "plain/PlainCast.h"
#include "plain/PlainOctree.h"
#include "plain/TreeHash.h"
#include "render/ViewCast.h"
#include "world/MTRand.h"
#include "world/Octree.h"
#include "world/WorldGrowth.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename Fn>
double timeMs(Fn fn) {
    const auto t0 = Clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"), or -1.
long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    }
    return -1;
}

// Resets the peak RSS to the current RSS (Linux 4.0 on), so a following
// peak belongs to what runs next.
void resetPeakRss() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

struct Growth {
    double ms;
    double residentMiB;  // resident set after generation minus before
    double peakMiB;      // peak resident set during generation minus before
};

template <typename Fn>
Growth measureGrowth(Fn generate) {
    resetPeakRss();
    const long before = statusKb("VmRSS:");
    const double ms = timeMs(generate);
    return Growth{ms, (statusKb("VmRSS:") - before) / 1024.0, (statusKb("VmHWM:") - before) / 1024.0};
}

void writeView(const FrameImage& image, const char* path) {
    std::vector<uint8_t> rgba(FrameImage::width * FrameImage::height * 4);
    for (int y = 0; y < FrameImage::height; ++y) {
        const int row = FrameImage::height - 1 - y;  // image files are top row first
        std::memcpy(&rgba[row * FrameImage::width * 4], image.texel(0, y), FrameImage::width * 4);
    }
    if (!stbi_write_tga(path, FrameImage::width, FrameImage::height, 4, rgba.data())) {
        std::fprintf(stderr, "vorlane_bench: cannot write %s\n", path);
    }
}

struct Camera {
    std::string name;
    CameraFrame frame;
};

// A frame inside the world in empty space, looking a random way: view and
// up orthonormal, right = up x view (as at the start, right x up = view).
Camera randomCamera(const Octree& world, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::normal_distribution<double> normal;
    Vec3 p;
    do {
        p = {unit(rng), unit(rng), unit(rng)};
    } while (leafOf(world, locate(world, p.x, p.y, p.z)) != nullptr);
    double v[3] = {normal(rng), normal(rng), normal(rng)}, u[3] = {normal(rng), normal(rng), normal(rng)};
    const double vn = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (double& c : v) c /= vn;
    const double d = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    for (int i = 0; i < 3; ++i) u[i] -= d * v[i];
    const double un = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    for (double& c : u) c /= un;
    const double r[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    auto f = [](const double* a) { return Vec3{float(a[0]), float(a[1]), float(a[2])}; };
    char name[64];
    std::snprintf(name, sizeof name, "random %u (%.2f,%.2f,%.2f)", seed, p.x, p.y, p.z);
    return Camera{name, {p, f(v), f(u), f(r)}};
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 15;
    const char* viewFile = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--write-view") && i + 1 < argc) viewFile = argv[++i];
    }

    // World generation, each run into fresh memory as start-up does. The
    // compact world's first run comes first in the process, so the resident
    // set it adds is the world's own.
    constexpr int runs = 5;
    Octree world;
    uint32_t compactNext = 0, plainNext = 0;
    std::vector<double> compactMs, plainMs;
    Growth compactGrowth{}, plainGrowth{};
    for (int run = 0; run < runs; ++run) {
        Octree fresh;
        mtRand.seed(worldSeed);
        const Growth g = measureGrowth([&] { generateWorld(fresh); });
        if (run == 0) compactGrowth = g;
        compactMs.push_back(g.ms);
        compactNext = mtRand.next();
        if (run == runs - 1) world = std::move(fresh);
    }
    plain::OctreeNode* plainRoot = nullptr;
    for (int run = 0; run < runs; ++run) {
        auto* root = new plain::OctreeNode;  // the arena keeps every run's nodes
        mtRand.seed(worldSeed);
        const Growth g = measureGrowth([&] { plain::generateWorld(*root); });
        if (run == 0) plainGrowth = g;
        plainMs.push_back(g.ms);
        plainNext = mtRand.next();
        plainRoot = root;
    }
    const bool sameTree = treeHash(world) == treeHash(*plainRoot);
    plantDataVoxels(world);
    plain::plantDataVoxels(*plainRoot);
    const bool samePlanted = treeHash(world) == treeHash(*plainRoot);

    std::printf("world: %llu nodes; compact %.2f MiB of words and records\n",
                static_cast<unsigned long long>(countNodes(world)), treeBytes(world) / 1048576.0);
    std::printf("  generation  plain %6.1f ms   compact %6.1f ms   ratio %.3f (goal <= 0.2)\n",
                median(plainMs), median(compactMs), median(compactMs) / median(plainMs));
    std::printf("  resident    plain %6.1f MiB  compact %6.1f MiB  (peak while growing: %.1f, %.1f; goal <= 8)\n",
                plainGrowth.residentMiB, compactGrowth.residentMiB, plainGrowth.peakMiB,
                compactGrowth.peakMiB);
    std::printf("  same next word after growth: %s; same tree: %s; after planting: %s\n",
                compactNext == plainNext ? "yes" : "NO", sameTree ? "yes" : "NO",
                samePlanted ? "yes" : "NO");

    std::vector<Camera> cameras = {
        {"start (0.583,0.655,0.514) +z", {startPosition, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}}},
        {"(0.3,0.8,0.2) +x", {{0.3f, 0.8f, 0.2f}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
        {"(0.9,0.1,0.5) -x", {{0.9f, 0.1f, 0.5f}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"deep (0.52,0.49,0.47) +y", {{0.52f, 0.49f, 0.47f}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
    };
    for (uint32_t seed : {101u, 202u, 303u}) cameras.push_back(randomCamera(world, seed));

    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    FlightCastWork one(1), all(cores);
    FrameImage reference, image;
    std::printf("flight cast, median ms per frame over %d frames (plain: one thread, as first written):\n",
                frames);
    std::printf("  %-34s %8s %8s %7s %8s %7s  %s\n", "camera", "plain", "1 thr", "ratio",
                (std::to_string(cores) + " thr").c_str(), "ratio", "pixels");
    double worst = 1e9;
    bool allSame = true;
    for (const Camera& cam : cameras) {
        std::vector<double> plainT, oneT, allT;
        bool same = true;
        for (int f = 0; f < frames; ++f) {
            // Every variant of a frame starts from the same stream state.
            const uint32_t state = 1000u + static_cast<uint32_t>(f);
            const float glow = f % 3 == 0 ? 0.7f : 0.0f;
            const double clock = 0.1 * f;
            mtRand.seed(state);
            plainT.push_back(timeMs([&] { plain::castFlightView(reference, plainRoot, cam.frame, glow, clock); }));
            mtRand.seed(state);
            oneT.push_back(timeMs([&] { castFlightView(one, image, &world, cam.frame, glow, clock); }));
            same = same && image.texels == reference.texels;
            mtRand.seed(state);
            allT.push_back(timeMs([&] { castFlightView(all, image, &world, cam.frame, glow, clock); }));
            same = same && image.texels == reference.texels;
            if (f == 0 && viewFile && &cam == &cameras[0]) writeView(image, viewFile);
        }
        const double p = median(plainT), o = median(oneT), a = median(allT);
        worst = std::min(worst, p / a);
        allSame = allSame && same;
        std::printf("  %-34s %8.2f %8.2f %6.2fx %8.2f %6.2fx  %s\n", cam.name.c_str(), p, o, p / o, a,
                    p / a, same ? "identical" : "DIFFERENT");
    }
    std::printf("  least speed-up on %d threads: %.2fx (goal >= 5); pixels %s\n", cores, worst,
                allSame ? "identical in every frame" : "DIFFER");
    return 0;
}
