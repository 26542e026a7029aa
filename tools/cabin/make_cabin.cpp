// make_cabin: paints the four cabin layers drawn over the flight view,
// data/FR (frame), data/LH and data/RH (hands), data/ST (hanging charm).
//
// Usage: make_cabin [output-dir]       (output-dir defaults to "data")
//
// Each layer is a 512x512 RGBA TGA whose lower-left 320x480 texels are
// stretched over the 640x480 window (render/CabinGeometry.h). The frame is a
// height field lit from the flight view and a dim cabin light
// (CabinFrame); the hands and the charm are small 3D models, ray-marched as
// distance fields through a camera at the pilot's eye (RayMarch, Hands,
// Charm), so they keep their perspective and light when the game slides
// them. CabinLayer packs each into its image and outlines it.
#include "cabin/CabinFrame.h"
#include "cabin/CabinLayer.h"
#include "cabin/Charm.h"
#include "cabin/Hands.h"
#include "common/TgaFile.h"
#include "common/ToolCommon.h"

#include <string>

using namespace cabin;

int main(int argc, char** argv) {
    std::string dir = tools::outputDir(argc, argv);

    Layer frame = renderLayer(shadeFrame);

    HandPose leftPose{0.0, 0.0}, rightPose{0.004, 0.05};
    Model left = handModel(leftPose, false), right = handModel(rightPose, true);
    Layer lh = renderLayer([&](double x, double y) { return shadeModel(left, x, y); });
    Layer rh = renderLayer([&](double x, double y) { return shadeModel(right, x, y); });
    outline(lh, 0.55);
    outline(rh, 0.55);

    Model die = charmModel();
    Layer st = renderLayer([&](double x, double y) { return shadeCharm(die, x, y); });
    outline(st, 0.6);

    bool ok = tools::writeTga(tools::joinPath(dir, "FR"), kTexSize, kTexSize, frame) &&
              tools::writeTga(tools::joinPath(dir, "LH"), kTexSize, kTexSize, lh) &&
              tools::writeTga(tools::joinPath(dir, "RH"), kTexSize, kTexSize, rh) &&
              tools::writeTga(tools::joinPath(dir, "ST"), kTexSize, kTexSize, st);
    return ok ? 0 : 1;
}
