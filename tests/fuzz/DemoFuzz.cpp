// Fuzz target: the demo reader (decodeDemo), which takes the bytes of a file
// given with --play or --timedemo.
//
// Besides not crashing, every input must be refused with a reason or read
// into a demo that keeps the format's rules (its runs add up to its frames,
// one state check per `checkInterval` frames, keys within the seven flight
// keys) and that encodes back to exactly the bytes it was read from.
#include <cstdint>
#include <algorithm>
#include <cstdlib>

#include "game/DemoFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Demo demo;
    const std::string why = decodeDemo(data, size, demo);
    if (!why.empty()) return 0;
    uint64_t frames = 0;
    for (const DemoRun& run : demo.runs) {
        if (run.count == 0 || run.keys > 0x7f || run.steps > maxDemoFrameSteps) std::abort();
        frames += run.count;
    }
    if (frames != demo.frameCount) std::abort();
    if (demo.checkInterval == 0 || demo.checks.size() != demo.frameCount / demo.checkInterval) {
        std::abort();
    }
    const std::vector<uint8_t> again = encodeDemo(demo);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    return 0;
}
