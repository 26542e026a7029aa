/*
 * Ray-marches distance-field models from the eye at the origin. eyeRay turns a window position
 * into a unit ray through the focal length, and makeFrame places local parts whose toLocal feeds
 * the primitives and smin that models combine in their map. shadeModel marches that ray through
 * map, takes a normal from four map samples, and lights the hit point with occlusion, two lights,
 * a rim and a highlight, using the model's albedo and gloss for the hit material.
 */
#include "cabin/RayMarch.h"

#include <algorithm>

namespace cabin {

V3 eyeRay(double x, double y) {
    // Window y grows downward and model y upward, hence the minus; the view centre gives (0, 0,
    // 1).
    return normalize({(x - kViewCx) / kFocal, -(y - kViewCy) / kFocal, 1.0});
}

Frame3 makeFrame(V3 origin, double yaw, double pitch, double roll) {
    // Local axes: start from world axes, roll about z, pitch about x, yaw
    // about y.
    auto rot = [&](V3 v) {
        double c = std::cos(roll), s = std::sin(roll);
        v = {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
        c = std::cos(pitch), s = std::sin(pitch);
        v = {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
        c = std::cos(yaw), s = std::sin(yaw);
        v = {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
        return v;
    };
    // Each local axis is a world axis sent through the same rotation, which is what toLocal dots
    // offsets against.
    return {origin, rot({1, 0, 0}), rot({0, 1, 0}), rot({0, 0, 1})};
}

double sdRoundCone(V3 p, V3 a, V3 b, double ra, double rb) {
    V3 pa = p - a, ba = b - a;
    // h is the clamped projection of p onto segment ab, and the radius is blended linearly from ra
    // to rb along it.
    double h = clamp01(dot(pa, ba) / dot(ba, ba));
    return length(pa - ba * h) - (ra + (rb - ra) * h);
}

double sdRoundBox(V3 p, V3 half, double r) {
    V3 q{std::fabs(p.x) - half.x + r, std::fabs(p.y) - half.y + r, std::fabs(p.z) - half.z + r};
    V3 m{std::max(q.x, 0.0), std::max(q.y, 0.0), std::max(q.z, 0.0)};
    return length(m) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0) - r;
}

double sdEllipsoid(V3 p, V3 r) {
    double k0 = length({p.x / r.x, p.y / r.y, p.z / r.z});
    double k1 = length({p.x / (r.x * r.x), p.y / (r.y * r.y), p.z / (r.z * r.z)});
    // The max keeps the centre, where k1 is zero, from dividing by zero.
    return k0 * (k0 - 1.0) / std::max(k1, 1e-9);
}

double sdCylinderY(V3 p, double r, double halfHeight, double round) {
    double dx = std::hypot(p.x, p.z) - r + round, dy = std::fabs(p.y) - halfHeight + round;
    return std::min(std::max(dx, dy), 0.0) + std::hypot(std::max(dx, 0.0), std::max(dy, 0.0)) - round;
}

double smin(double a, double b, double k) {
    // When a and b differ by k or more, h is 0 or 1 and the result is the plain minimum; at a == b
    // it dips k / 4 below both.
    double h = clamp01(0.5 + 0.5 * (b - a) / k);
    return b + (a - b) * h - k * h * (1.0 - h);
}

namespace {

V3 normalAt(const Model& m, V3 p) {
    const double e = 0.00025;
    // Four tetrahedron corners give a gradient estimate from four map calls instead of six.
    V3 k1{1, -1, -1}, k2{-1, -1, 1}, k3{-1, 1, -1}, k4{1, 1, 1};
    V3 n = k1 * m.map(p + k1 * e).d + k2 * m.map(p + k2 * e).d + k3 * m.map(p + k3 * e).d +
           k4 * m.map(p + k4 * e).d;
    return normalize(n);
}

}  // namespace

// Light on the models, the same two sources as the frame: blue-grey light
// from the canopy ahead and above, and the warm cabin light from behind.
Sample shadeModel(const Model& m, double x, double y) {
    Sample s;
    if (!m.onScreen(x, y)) return s;
    V3 dir = eyeRay(x, y);
    double t = m.tMin;
    Hit h{1e9, -1};
    bool hit = false;
    // Stepping 0.9 of the distance undershoots, so thin parts are not jumped; a ray that runs out
    // of its 160 steps or past tMax stays uncovered.
    for (int i = 0; i < 160 && t < m.tMax; ++i) {
        h = m.map(dir * t);
        if (h.d < 0.00008) {
            hit = true;
            break;
        }
        t += h.d * 0.9;
    }
    if (!hit) return s;
    s.covered = true;
    V3 p = dir * t;
    V3 n = normalAt(m, p);

    // Ambient occlusion from a few steps out along the normal.
    double occ = 0, w = 1.0;
    for (int k = 1; k <= 5; ++k) {
        double dist = 0.003 * k;
        // Open space gives map equal to dist, adding nothing; nearby surfaces make it smaller, and
        // the 1, 0.6, 0.36 weights favour the nearest steps.
        occ += w * (dist - m.map(p + n * dist).d);
        w *= 0.6;
    }
    double ao = clamp01(1.0 - 22.0 * occ);

    V3 viewL = normalize({0.05, 0.8, 0.6});
    V3 fillL = normalize({0.35, 0.55, -0.75});
    double dv = std::max(0.0, dot(n, viewL));
    double df = std::max(0.0, dot(n, fillL));
    // Rim: surfaces seen edge-on catch the canopy light.
    double rim = std::pow(1.0 - std::max(0.0, -dot(n, dir)), 3.0) * std::max(0.0, n.y + 0.3);

    Rgb a = m.albedo(h.mat, p, n);
    Rgb viewLight = rgb8(120, 150, 210) * 1.05;
    Rgb fillLight = rgb8(255, 225, 190) * 0.55;
    Rgb ambient = rgb8(40, 44, 52) * (0.9 * ao);
    Rgb lit = a * (ambient + viewLight * (dv * (0.4 + 0.6 * ao)) + fillLight * (df * (0.5 + 0.5 * ao)));
    lit = lit + rgb8(110, 140, 200) * (0.35 * rim * ao);

    double gloss = m.gloss(h.mat);
    // Half vector between the canopy light and the direction back to the eye; gloss 0 gives
    // exponent 8 and gloss 1 gives 68.
    V3 half = normalize(viewL - dir);
    double sp = std::pow(std::max(0.0, dot(n, half)), 8.0 + 60.0 * gloss);
    lit = lit + rgb8(170, 195, 240) * (gloss * sp * ao);
    s.color = lit;
    return s;
}

}  // namespace cabin
