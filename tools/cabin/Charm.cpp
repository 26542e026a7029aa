#include "cabin/Charm.h"

#include <array>
#include <cmath>
#include <vector>

namespace cabin {

namespace {

enum CharmMat { DieBody = 1, DiePip };

// Pip centres on a face of unit half-size, for values 1 to 6.
const std::vector<std::array<double, 2>>& pips(int value) {
    static const std::vector<std::array<double, 2>> table[7] = {
        {},
        {{0, 0}},
        {{-0.5, -0.5}, {0.5, 0.5}},
        {{-0.5, -0.5}, {0, 0}, {0.5, 0.5}},
        {{-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}, {0.5, 0.5}},
        {{-0.5, -0.5}, {0.5, -0.5}, {0, 0}, {-0.5, 0.5}, {0.5, 0.5}},
        {{-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0}, {0.5, 0}, {-0.5, 0.5}, {0.5, 0.5}},
    };
    return table[value];
}

// Where the charm hangs, and the point on top of the die where its cord is
// tied, in window pixels.
constexpr double kCharmX = 376.0;

Frame3 dieFrame() { return makeFrame({(kCharmX - kViewCx) / kFocal * 0.36, 0.122, 0.36}, 0.6, -0.3, 0.12); }

}  // namespace

Model charmModel() {
    Frame3 f = dieFrame();
    const double half = 0.0125;
    Model m;
    m.onScreen = [](double x, double y) { return std::fabs(x - kCharmX) < 40 && y < 200; };
    m.tMin = 0.2;
    m.tMax = 0.6;
    m.map = [f, half](V3 w) {
        V3 l = f.toLocal(w);
        Hit best{sdRoundBox(l, {half, half, half}, 0.0032), DieBody};
        return best;
    };
    m.albedo = [f, half](int, V3 w, V3) {
        V3 l = f.toLocal(w) * (1.0 / half);
        // The face is the dominant axis; opposite faces add up to seven.
        double ax = std::fabs(l.x), ay = std::fabs(l.y), az = std::fabs(l.z);
        int value;
        double u, v;
        if (ax >= ay && ax >= az) value = l.x > 0 ? 3 : 4, u = l.z, v = l.y;
        else if (ay >= az) value = l.y > 0 ? 1 : 6, u = l.x, v = l.z;
        else value = l.z > 0 ? 5 : 2, u = l.x, v = l.y;
        for (const auto& c : pips(value)) {
            double d = std::hypot(u - c[0], v - c[1]);
            if (d < 0.21) return rgb8(40, 26, 24);
        }
        return rgb8(226, 210, 172);
    };
    m.gloss = [](int) { return 0.55; };
    return m;
}

Sample shadeCharm(const Model& die, double x, double y) {
    Sample s = shadeModel(die, x, y);
    if (s.covered) return s;
    // The cord: one texel wide, from above the window down to the die's top,
    // with a knot just above the die.
    Frame3 f = dieFrame();
    V3 topW = f.origin + f.ay * 0.0152;
    double ty = kViewCy - topW.y / topW.z * kFocal;
    int column = static_cast<int>(kCharmX / 2.0);
    bool inColumn = x >= 2.0 * column && x < 2.0 * column + 2.0;
    if (inColumn && y < ty) {
        s.covered = true;
        double shade = 0.75 + 0.25 * std::sin(y * 1.3);
        s.color = rgb8(150, 118, 84) * shade;
    }
    double kx = 2.0 * column + 1.0, ky = ty - 6.0;
    if (std::hypot(x - kx, y - ky) < 2.6) {
        s.covered = true;
        s.color = rgb8(170, 136, 96) * (y < ky ? 1.0 : 0.7);
    }
    return s;
}

}  // namespace cabin
