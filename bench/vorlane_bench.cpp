// Benchmark: world generation time and memory, and flight-cast time per
// frame from fixed cameras. Prints medians; never fails on time.
//
//   vorlane_bench [--frames N] [--write-view FILE.tga]
//
// --write-view saves the start frame's view (the 320 x 240 block, upright)
// for looking at, e.g. behind the cabin layers.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <stb_image_write.h>

#include "flight/Flight.h"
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

long peakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

uint64_t countVoxels(const OctreeNode* node) {
    if (node == nullptr) return 0;
    uint64_t n = node->leaf != nullptr;
    for (const OctreeNode* c : node->child) n += countVoxels(c);
    return n;
}

// Pixels whose ray is really cast: those inside the round window.
int castPixels(const FrameImage& image) {
    int n = 0;
    for (int x = 0; x < FrameImage::width; ++x) {
        for (int y = 0; y < FrameImage::height; ++y) n += image.texel(x, y)[3] != 0;
    }
    return n;
}

void writeView(const FrameImage& image, const char* path) {
    std::vector<uint8_t> rgba(FrameImage::width * FrameImage::height * 4);
    for (int y = 0; y < FrameImage::height; ++y) {
        const int row = FrameImage::height - 1 - y;  // image files are top row first
        std::memcpy(&rgba[row * FrameImage::width * 4], image.texel(0, y), FrameImage::width * 4);
    }
    stbi_write_tga(path, FrameImage::width, FrameImage::height, 4, rgba.data());
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 15;
    const char* viewFile = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--write-view") && i + 1 < argc) viewFile = argv[++i];
    }

    // World generation: median of several runs into fresh roots (the arena
    // keeps them all; that is fine for a benchmark).
    std::vector<double> genMs;
    OctreeNode* root = nullptr;
    for (int run = 0; run < 5; ++run) {
        mtRand.seed(worldSeed);
        auto* r = new OctreeNode;
        const auto t0 = Clock::now();
        generateWorld(*r);
        genMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        root = r;
    }
    plantDataVoxels(*root);
    const uint64_t nodes = countNodes(root), voxels = countVoxels(root);
    std::printf("world generation: median %.1f ms over %zu runs\n", median(genMs), genMs.size());
    std::printf("world size: %llu nodes, %llu voxels; %.1f MB of nodes + %.1f MB of records\n",
                static_cast<unsigned long long>(nodes), static_cast<unsigned long long>(voxels),
                nodes * sizeof(OctreeNode) / 1e6, voxels * sizeof(VoxelColor) / 1e6);
    std::printf("arena: %.1f MB for 5 worlds; peak RSS %.1f MB\n", arenaBytes() / 1e6,
                peakRssKb() / 1e3);

    struct Camera {
        const char* name;
        CameraFrame frame;
    };
    const Camera cameras[] = {
        {"start (0.583,0.655,0.514) +z", {startPosition, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}}},
        {"(0.3,0.8,0.2) +x", {{0.3f, 0.8f, 0.2f}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
        {"(0.9,0.1,0.5) -x", {{0.9f, 0.1f, 0.5f}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"deep (0.52,0.49,0.47) +y", {{0.52f, 0.49f, 0.47f}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
    };
    FrameImage image;
    // The stream as start-up leaves it, so the first frame is the game's.
    mtRand.seed(worldSeed);
    for (uint64_t i = 0; i < worldGrowthWords; ++i) mtRand.next();
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int threads : {1, cores}) {
        FlightCastWork work(threads);
        std::printf("flight cast on %d thread%s:\n", threads, threads == 1 ? "" : "s");
        for (const Camera& cam : cameras) {
            std::vector<double> ms;
            int rays = 0;
            for (int f = 0; f < frames; ++f) {
                const auto t0 = Clock::now();
                castFlightView(work, image, root, cam.frame, 0.0f, 0.0);
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                rays = castPixels(image);
                if (f == 0 && viewFile && &cam == &cameras[0]) writeView(image, viewFile);
            }
            const double m = median(ms);
            std::printf("  %-28s median %6.2f ms/frame, %d rays, %.2f Mrays/s\n", cam.name, m, rays,
                        rays / m / 1e3);
        }
        if (cores == 1) break;
    }
    return 0;
}
