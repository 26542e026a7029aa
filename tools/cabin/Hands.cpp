#include "cabin/Hands.h"

#include "common/ToolCommon.h"

#include <algorithm>
#include <cmath>

namespace cabin {

namespace {

enum HandMat { Grip = 1, GripHead, Button, Glove, Cuff, Strap, Sleeve };

// Left hand in grip-local coordinates: the grip's axis is local y, the
// hand's outside (back of the hand) toward -x, the knuckles toward +z.
Hit leftHand(V3 p, const HandPose& pose) {
    Hit best{1e9, 0};

    // Grip: shaft, head with a thumb button, and a collar lower down.
    take(best, sdCylinderY(p - V3{0, -0.3, 0}, 0.016, 0.34, 0.004), Grip);
    take(best, sdRoundBox(p - V3{0, 0.052, 0.006}, {0.0175, 0.013, 0.021}, 0.009), GripHead);
    take(best, sdCylinderY(p - V3{0.002, 0.066, 0.01}, 0.0058, 0.0025, 0.0012), Button);

    // Fingers: four curled round the grip, each three segments that wrap
    // from the knuckle on the outside round the front to the tip on the
    // inside.
    double hand = 1e9;
    double knuckles = 1e9;
    const double heights[4] = {0.029, 0.0095, -0.0095, -0.027};
    const double radii[4] = {0.0093, 0.0097, 0.0092, 0.0082};
    const double tipAngle[4] = {-0.15, -0.2, -0.05, 0.25};
    for (int f = 0; f < 4; ++f) {
        double r = radii[f];
        double ring = 0.016 + r * 0.92;
        double y = heights[f];
        auto at = [&](double deg, double rad, double dy) {
            double a = deg * kPi / 180.0;
            return V3{rad * std::cos(a), y + dy, rad * std::sin(a)};
        };
        double c = pose.curl * 180.0 / kPi;
        V3 k = at(163, ring + 0.005, 0.0);
        V3 j1 = at(108 - c, ring + 0.001, -0.002);
        V3 j2 = at(52 - c, ring, -0.004);
        V3 tip = at(tipAngle[f] * 180.0 / kPi + 8 - c, ring - 0.001, -0.005);
        double d = sdRoundCone(p, k, j1, r * 1.1, r);
        d = smin(d, sdRoundCone(p, j1, j2, r, r * 0.95), 0.003);
        d = smin(d, sdRoundCone(p, j2, tip, r * 0.95, r * 0.85), 0.003);
        hand = std::min(hand, d);
        knuckles = std::min(knuckles, length(p - k) - r * 1.18);
    }

    // Back of the hand and palm, wrapped round the back of the grip.
    V3 q = p - V3{-0.021, 0.001, -0.03};
    double ca = std::cos(0.55), sa = std::sin(0.55);
    V3 qr{ca * q.x + sa * q.z, q.y, -sa * q.x + ca * q.z};
    double back = sdEllipsoid(qr, {0.0165, 0.042, 0.04});
    double palm = sdEllipsoid(p - V3{-0.004, 0.0, -0.024}, {0.016, 0.034, 0.014});
    double body = smin(back, palm, 0.01);
    body = smin(body, knuckles, 0.006);
    hand = smin(hand, body, 0.005);

    // Thumb: from the heel of the hand, up behind the grip head and over
    // its top toward the button.
    V3 t0{0.008, -0.006, -0.04}, t1{0.024, 0.045, -0.022}, t2{0.016, 0.07 + pose.thumbLift, -0.004};
    double thumb = sdRoundCone(p, t0, t1, 0.0155, 0.0115);
    thumb = smin(thumb, sdRoundCone(p, t1, t2, 0.0115, 0.0098), 0.004);
    hand = smin(hand, thumb, 0.007);
    take(best, hand, Glove);

    // Gauntlet cuff with a strap, and the sleeve running back to the pilot.
    V3 w0{-0.022, -0.022, -0.064}, w1{-0.026, -0.045, -0.095};
    take(best, sdRoundCone(p, w0, w1, 0.027, 0.037), Cuff);
    V3 sMid = w0 + (w1 - w0) * 0.3;
    take(best, sdRoundCone(p, sMid - (w1 - w0) * 0.08, sMid + (w1 - w0) * 0.08, 0.0305, 0.0325), Strap);
    V3 s0 = w1 - (w1 - w0) * 0.05, s1{-0.03, -0.25, -0.40};
    V3 axis = normalize(s1 - s0);
    double along = dot(p - s0, axis);
    double folds = 0.0018 * std::sin(along * 140.0) + 0.0012 * std::sin(along * 61.0 + 1.0);
    take(best, sdRoundCone(p, s0, s1, 0.034, 0.052) - folds, Sleeve);
    return best;
}

}  // namespace

Model handModel(const HandPose& pose, bool right) {
    // World placement of the left hand's grip; the right hand is its mirror.
    // The grip leans back toward the pilot and turns the back of the hand
    // toward the eye, as a stick seen from the seat.
    Frame3 f = makeFrame({-0.185, -0.15, 0.40}, -0.3, -0.45, 0.1);
    Model m;
    m.onScreen = [right](double x, double y) { return y > 250 && (right ? x > 300 : x < 340); };
    m.tMin = 0.1;
    m.tMax = 1.2;
    m.map = [f, pose, right](V3 w) {
        if (right) w.x = -w.x;
        return leftHand(f.toLocal(w), pose);
    };
    m.albedo = [f, right](int mat, V3 w, V3) {
        if (right) w.x = -w.x;
        V3 l = f.toLocal(w);
        double n = 0.6 * tools::valueNoise(l.x * 3000.0 + l.z * 1700.0, l.y * 3000.0 - l.z * 1900.0, 6.0, 21) +
                   0.4 * tools::valueNoise(l.y * 2600.0 + l.x * 900.0, l.z * 2600.0, 2.5, 22);
        switch (mat) {
            case Grip: {
                // Finger ridges moulded into the rubber.
                double ridge = 0.5 + 0.5 * std::sin(l.y * 900.0);
                return rgb8(34, 34, 37) * (0.85 + 0.2 * ridge);
            }
            case GripHead: return rgb8(42, 42, 46);
            case Button: return rgb8(150, 34, 26);
            case Glove: return rgb8(118, 82, 52) * (0.85 + 0.25 * n);
            case Cuff: return rgb8(62, 46, 34) * (0.85 + 0.25 * n);
            case Strap: return rgb8(40, 34, 30);
            case Sleeve: return rgb8(74, 80, 64) * (0.8 + 0.35 * n);
        }
        return Rgb{};
    };
    m.gloss = [](int mat) {
        switch (mat) {
            case Button: return 0.5;
            case GripHead: return 0.3;
            case Glove: case Cuff: return 0.22;
            case Strap: return 0.3;
            default: return 0.08;
        }
    };
    return m;
}

}  // namespace cabin
