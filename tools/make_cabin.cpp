// make_cabin: paints the four cabin layers drawn over the flight view,
// data/FR (frame), data/LH and data/RH (hands), data/ST (hanging charm).
//
// Usage: make_cabin [output-dir]       (output-dir defaults to "data")
//
// Each layer is a 512x512 RGBA TGA whose lower-left 320x480 texels are
// stretched over the 640x480 window, so one texel covers 2x1 window pixels.
// Everything here is laid out in window pixels (x right, y down, origin top
// left) and sampled 4x2 times per texel; a texel is opaque when at least
// half its samples are covered. Alpha is only ever 0 or 255: the game drops
// texels at or below half alpha and does not blend.
//
// The frame is a height field (panels, beads, rivets, grooves) lit from the
// flight view and a dim cabin light. The hands and the charm are small 3D
// models, ray-marched as distance fields through a camera at the pilot's
// eye, so they keep their perspective and light when the game slides them.
#include "TgaFile.h"
#include "ToolCommon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWinW = 640, kWinH = 480;
constexpr int kTexW = kWinW / 2, kTexH = kWinH, kTexSize = 512;
constexpr int kSubX = 4, kSubY = 2;

// The flight view: an ellipse centred in the window (the fisheye's edge).
constexpr double kViewCx = 320.0, kViewCy = 240.0, kViewA = 226.0, kViewB = 170.0;
// The frame's opening lies a little inside it, over the view's ragged rim.
constexpr double kOpening = 0.955;

struct Rgb {
    double r = 0, g = 0, b = 0;
};
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
Rgb operator*(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb rgb8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

struct Sample {
    bool covered = false;
    Rgb color;
};

double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }
double smoothstep(double a, double b, double x) {
    double t = clamp01((x - a) / (b - a));
    return t * t * (3.0 - 2.0 * t);
}

using Layer = std::vector<uint8_t>;  // 512x512 RGBA, top row first

// Samples shade() over the picture area and packs the result into the
// layer's texture: picture row y (from the top) lands in texture row
// 32 + y, so that, read with rows bottom-first, the picture fills the
// lower-left 320x480 texels.
Layer renderLayer(const std::function<Sample(double, double)>& shade) {
    Layer out(kTexSize * kTexSize * 4, 0);
    for (int ty = 0; ty < kTexH; ++ty) {
        for (int tx = 0; tx < kTexW; ++tx) {
            Rgb sum;
            int covered = 0;
            for (int j = 0; j < kSubY; ++j) {
                for (int i = 0; i < kSubX; ++i) {
                    double x = 2.0 * tx + (i + 0.5) * 2.0 / kSubX;
                    double y = ty + (j + 0.5) / kSubY;
                    Sample s = shade(x, y);
                    if (!s.covered) continue;
                    ++covered;
                    sum = sum + s.color;
                }
            }
            if (covered * 2 < kSubX * kSubY) continue;
            Rgb c = sum * (1.0 / covered);
            uint8_t* p = &out[((kTexSize - kTexH + ty) * kTexSize + tx) * 4];
            p[0] = static_cast<uint8_t>(std::lround(clamp01(c.r) * 255.0));
            p[1] = static_cast<uint8_t>(std::lround(clamp01(c.g) * 255.0));
            p[2] = static_cast<uint8_t>(std::lround(clamp01(c.b) * 255.0));
            p[3] = 255;
        }
    }
    return out;
}

uint8_t* texel(Layer& layer, int tx, int ty) {
    return &layer[((kTexSize - kTexH + ty) * kTexSize + tx) * 4];
}

// Darkens the outermost ring of opaque texels so that a layer reads as a
// separate object over whatever lies beneath it.
void outline(Layer& layer, double darken) {
    Layer copy = layer;
    auto opaque = [&](int tx, int ty) {
        if (tx < 0 || ty < 0 || tx >= kTexW || ty >= kTexH) return false;
        return copy[((kTexSize - kTexH + ty) * kTexSize + tx) * 4 + 3] != 0;
    };
    for (int ty = 0; ty < kTexH; ++ty)
        for (int tx = 0; tx < kTexW; ++tx) {
            if (!opaque(tx, ty)) continue;
            // The picture's own edges (where a layer runs out of the window)
            // are not outlines.
            bool edge = (!opaque(tx - 1, ty) && tx > 0) || (!opaque(tx + 1, ty) && tx + 1 < kTexW) ||
                        (!opaque(tx, ty - 1) && ty > 0) || (!opaque(tx, ty + 1) && ty + 1 < kTexH);
            if (!edge) continue;
            uint8_t* p = texel(layer, tx, ty);
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::lround(p[c] * darken));
        }
}

// ---------------------------------------------------------------------------
// Frame: a height field in window pixels.

enum class FrameMat { Hull, Lip, Band, Rivet, Pipe, Clamp, Rib, Dash, DashLip, Vent, HazardY, HazardK, Chrome, SwitchBase };

struct FramePoint {
    double h = 0;
    FrameMat mat = FrameMat::Hull;
};

// Elliptic radius of the view (1 on the view's edge) and an estimate of the
// distance in pixels from the frame's opening, positive outside it.
void viewRadius(double x, double y, double& rho, double& dist) {
    double dx = x - kViewCx, dy = y - kViewCy;
    rho = std::sqrt(dx * dx / (kViewA * kViewA) + dy * dy / (kViewB * kViewB));
    double gx = dx / (kViewA * kViewA), gy = dy / (kViewB * kViewB);
    double grad = std::sqrt(gx * gx + gy * gy) / std::max(rho, 1e-6);
    dist = (rho - kOpening) / std::max(grad, 1e-6);
}

// Angle round the view, 0 at the right, increasing counter-clockwise on
// screen, in the ellipse's own parameter.
double viewAngle(double x, double y) {
    return std::atan2(-(y - kViewCy) / kViewB, (x - kViewCx) / kViewA);
}

double segmentDistance(double px, double py, double ax, double ay, double bx, double by,
                       double* along = nullptr) {
    double vx = bx - ax, vy = by - ay;
    double t = clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy));
    if (along) *along = t;
    double qx = ax + vx * t - px, qy = ay + vy * t - py;
    return std::sqrt(qx * qx + qy * qy);
}

// Height of a round dome of radius r and height hgt at distance d.
double dome(double d, double r, double hgt) {
    if (d >= r) return 0;
    double u = d / r;
    return hgt * std::sqrt(1.0 - u * u);
}

// Top edge of the dashboard: a shallow curve with a raised hood at the centre.
double dashTop(double x) {
    double dx = x - kViewCx;
    double hood = 20.0 * (1.0 - smoothstep(92.0, 128.0, std::fabs(dx)));
    return 401.0 + 0.00032 * dx * dx - hood;
}

void addRivet(FramePoint& p, double x, double y, double cx, double cy, double r) {
    double d = std::hypot(x - cx, y - cy);
    if (d < r) {
        p.h += dome(d, r, 2.2);
        p.mat = FrameMat::Rivet;
    }
}

FramePoint frameAt(double x, double y, bool& covered) {
    FramePoint p;
    double rho, d;
    viewRadius(x, y, rho, d);
    double top = dashTop(x);
    bool inDash = y >= top;
    covered = d >= 0 || inDash;
    if (!covered) return p;

    if (!inDash) {
        double ang = viewAngle(x, y);
        if (d < 12.0) {
            // The canopy's inner bead, a half-round over the view's rim.
            p.h = 4.0 + dome(std::fabs(d - 6.0), 6.0, 5.0);
            p.mat = FrameMat::Lip;
        } else if (d < 38.0) {
            // The canopy ring, with a row of rivets.
            p.h = 4.0 - 2.0 * smoothstep(34.0, 38.0, d);
            p.mat = FrameMat::Band;
            // Rivets every so often round the band: the nearest one sits on
            // the opening's ellipse, pushed 25 pixels out along its normal.
            const int rivets = 56;
            double step = 2.0 * kPi / rivets;
            double ra = std::round(ang / step) * step;
            double cx = kViewCx + std::cos(ra) * kViewA * kOpening;
            double cy = kViewCy - std::sin(ra) * kViewB * kOpening;
            double nx = (cx - kViewCx) / (kViewA * kViewA), ny = (cy - kViewCy) / (kViewB * kViewB);
            double nl = std::hypot(nx, ny);
            cx += nx / nl * 25.0;
            cy += ny / nl * 25.0;
            addRivet(p, x, y, cx, cy, 3.2);
        } else {
            // Hull plates: seams radiating from the canopy, a ring seam, and
            // dents and wear in the metal.
            p.mat = FrameMat::Hull;
            double dent = tools::valueNoise(x, y, 23.0, 7) - 0.5;
            p.h = 0.6 * dent;
            double ring = std::fabs(d - 92.0);
            if (ring < 1.6) p.h -= 1.4 * (1.0 - ring / 1.6);
            const double seams[] = {0.25 * kPi, 0.75 * kPi, 1.25 * kPi, 1.75 * kPi, 0.0, kPi};
            for (double s : seams) {
                double da = std::remainder(ang - s, 2.0 * kPi);
                double px = std::fabs(da) * (kViewA + kViewB) * 0.5 * rho;
                if (px < 1.6) p.h -= 1.4 * (1.0 - px / 1.6);
                // Rivet pairs beside each seam.
                for (int side = -1; side <= 1; side += 2) {
                    for (int k = 0; k < 6; ++k) {
                        double rr = 1.0 + (50.0 + 26.0 * k) / 200.0;
                        double a = s + side * 7.0 / (0.5 * (kViewA + kViewB) * rr);
                        double cx = kViewCx + std::cos(a) * kViewA * rr;
                        double cy = kViewCy - std::sin(a) * kViewB * rr;
                        if (std::fabs(x - cx) < 4 && std::fabs(y - cy) < 4) addRivet(p, x, y, cx, cy, 2.4);
                    }
                }
            }
        }

        // Canopy ribs from the ring to the top corners.
        for (int side = -1; side <= 1; side += 2) {
            double ax = kViewCx + side * 150.0, ay = 76.0;
            double bx = kViewCx + side * 400.0, by = -70.0;
            double along;
            double sd = segmentDistance(x, y, ax, ay, bx, by, &along);
            if (sd < 15.0 && d > 30.0) {
                double hgt = 6.0 + dome(sd, 15.0, 6.0);
                if (hgt > p.h) {
                    p.h = hgt;
                    p.mat = FrameMat::Rib;
                    // Bolts down the rib.
                    double len = std::hypot(bx - ax, by - ay);
                    double s = along * len;
                    double k = std::round(s / 24.0) * 24.0;
                    double cx = ax + (bx - ax) * k / len, cy = ay + (by - ay) * k / len;
                    double bd = std::hypot(x - cx, y - cy);
                    if (bd < 3.0) {
                        p.h += dome(bd, 3.0, 2.0);
                        p.mat = FrameMat::Rivet;
                    }
                }
            }
        }

        // A conduit down each side wall, held by clamps.
        for (int side = -1; side <= 1; side += 2) {
            double cx = side < 0 ? 30.0 : kWinW - 30.0;
            double dx = std::fabs(x - cx);
            if (dx < 8.0 && d > 20.0) {
                double hgt = 3.0 + dome(dx, 8.0, 7.0);
                if (hgt > p.h) {
                    p.h = hgt;
                    p.mat = FrameMat::Pipe;
                    double cy = std::round((y - 40.0) / 96.0) * 96.0 + 40.0;
                    if (std::fabs(y - cy) < 5.0) {
                        // A clamp band, stepped down at its two edges.
                        p.h = 4.0 + dome(dx, 9.0, 8.0) - (std::fabs(y - cy) > 3.5 ? 0.6 : 0.0);
                        p.mat = FrameMat::Clamp;
                    }
                }
            }
        }
        return p;
    }

    // Dashboard.
    double below = y - top;
    double dx = x - kViewCx;
    if (below < 9.0) {
        // The coaming: a thick rolled edge facing the pilot.
        p.h = 10.0 + dome(std::fabs(below - 4.5), 4.5, 4.0);
        p.mat = FrameMat::DashLip;
        return p;
    }
    // The face leans toward the pilot as it goes down.
    p.h = 6.0 + 0.03 * below + 0.4 * (tools::valueNoise(x, y, 17.0, 11) - 0.5);
    p.mat = FrameMat::Dash;

    bool hood = std::fabs(dx) < 118.0;
    // Hazard stripes across the hood, just under the coaming.
    if (hood && below >= 11.0 && below < 18.0 && std::fabs(dx) < 104.0) {
        double stripe = std::fmod(x + 2.0 * y + 1000.0, 16.0);
        p.mat = stripe < 8.0 ? FrameMat::HazardY : FrameMat::HazardK;
        p.h -= 0.4;
        return p;
    }
    // Two vent grilles.
    for (int side = -1; side <= 1; side += 2) {
        double vx = kViewCx + side * 72.0, vy = 432.0;
        if (std::fabs(x - vx) < 34.0 && std::fabs(y - vy) < 13.0) {
            p.mat = FrameMat::Vent;
            double slat = std::fmod(y - vy + 13.0, 5.0);
            p.h -= 2.5 - 1.8 * dome(std::fabs(slat - 2.5), 2.5, 1.0);
            return p;
        }
        // Frame round each grille.
        if (std::fabs(x - vx) < 38.0 && std::fabs(y - vy) < 17.0) {
            p.h += 1.2;
            p.mat = FrameMat::SwitchBase;
            for (int cx = -1; cx <= 1; cx += 2)
                for (int cy = -1; cy <= 1; cy += 2)
                    addRivet(p, x, y, vx + cx * 35.0, vy + cy * 14.5, 2.0);
            return p;
        }
    }
    // A row of three guarded toggle switches in the middle.
    for (int k = -1; k <= 1; ++k) {
        double sx = kViewCx + k * 22.0, sy = 455.0;
        if (std::fabs(x - sx) < 8.0 && std::fabs(y - sy) < 11.0) {
            p.h += 1.5;
            p.mat = FrameMat::SwitchBase;
            double lever = segmentDistance(x, y, sx, sy + 2.0, sx + 1.0, sy - 7.0);
            double knob = std::hypot(x - sx - 1.0, (y - sy + 7.5) * 1.2);
            if (knob < 3.0) {
                p.h += 4.0 + dome(knob, 3.0, 2.0);
                p.mat = FrameMat::Chrome;
            } else if (lever < 1.6) {
                p.h += 3.0 + dome(lever, 1.6, 1.0);
                p.mat = FrameMat::Chrome;
            }
            return p;
        }
    }
    // Screws at the hood's shoulders and a seam under the hood.
    for (int side = -1; side <= 1; side += 2) {
        addRivet(p, x, y, kViewCx + side * 110.0, top + 15.0, 2.2);
        if (p.mat == FrameMat::Rivet) return p;
    }
    double seam = std::fabs(below - 56.0);
    if (seam < 1.4) p.h -= 1.2 * (1.0 - seam / 1.4);
    return p;
}

Sample shadeFrame(double x, double y) {
    Sample s;
    bool covered;
    FramePoint p = frameAt(x, y, covered);
    if (!covered) return s;
    s.covered = true;

    // Normal from the height field.
    const double e = 0.5;
    bool c2;
    double hx = (frameAt(x + e, y, c2).h - frameAt(x - e, y, c2).h) / (2 * e);
    double hy = (frameAt(x, y + e, c2).h - frameAt(x, y - e, c2).h) / (2 * e);
    double nx = -hx, ny = -hy, nz = 1.0;
    double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= nl, ny /= nl, nz /= nl;

    Rgb albedo;
    double specular = 0.15, shine = 12.0;
    switch (p.mat) {
        case FrameMat::Hull: albedo = rgb8(56, 60, 66); break;
        case FrameMat::Lip: albedo = rgb8(86, 90, 98); specular = 0.5; shine = 30; break;
        case FrameMat::Band: albedo = rgb8(66, 70, 77); specular = 0.25; break;
        case FrameMat::Rivet: albedo = rgb8(96, 100, 108); specular = 0.6; shine = 25; break;
        case FrameMat::Pipe: albedo = rgb8(92, 78, 54); specular = 0.4; shine = 20; break;
        case FrameMat::Clamp: albedo = rgb8(70, 72, 78); specular = 0.4; break;
        case FrameMat::Rib: albedo = rgb8(62, 66, 73); specular = 0.3; shine = 16; break;
        case FrameMat::Dash: albedo = rgb8(48, 51, 56); specular = 0.1; break;
        case FrameMat::DashLip: albedo = rgb8(70, 73, 80); specular = 0.45; shine = 24; break;
        case FrameMat::Vent: albedo = rgb8(40, 42, 46); specular = 0.1; break;
        case FrameMat::HazardY: albedo = rgb8(170, 132, 40); specular = 0.1; break;
        case FrameMat::HazardK: albedo = rgb8(30, 30, 32); specular = 0.1; break;
        case FrameMat::Chrome: albedo = rgb8(150, 155, 165); specular = 0.9; shine = 40; break;
        case FrameMat::SwitchBase: albedo = rgb8(60, 63, 69); specular = 0.2; break;
    }
    // Grime: darker patches in the metal.
    double grime = tools::valueNoise(x, y, 41.0, 3) * 0.6 + tools::valueNoise(x, y, 9.0, 4) * 0.4;
    albedo = albedo * (0.82 + 0.3 * grime);

    double rho, d;
    viewRadius(x, y, rho, d);
    // Light from the view: from the opening's centre, grazing, falling off
    // away from the rim.
    double lx = kViewCx - x, ly = kViewCy - 30.0 - y;
    double ll = std::hypot(lx, ly) + 1e-6;
    double vlx = 0.85 * lx / ll, vly = 0.85 * ly / ll, vlz = 0.53;
    double viewFall = std::exp(-std::max(0.0, d) / 110.0);
    if (y >= dashTop(x)) viewFall = 0.7 * std::exp(-(y - dashTop(x)) / 40.0) + 0.2;
    double dv = std::max(0.0, nx * vlx + ny * vly + nz * vlz);
    // Dim warm cabin light from above and behind the pilot.
    double flx = -0.15, fly = -0.55, flz = 0.82;
    double fl = std::sqrt(flx * flx + fly * fly + flz * flz);
    double df = std::max(0.0, (nx * flx + ny * fly + nz * flz) / fl);

    Rgb viewLight = rgb8(120, 150, 210) * (1.05 * viewFall);
    Rgb fillLight = rgb8(255, 225, 190) * 0.42;
    Rgb ambient = rgb8(40, 44, 52) * 0.9;
    Rgb lit = albedo * (ambient + viewLight * dv + fillLight * df);

    // Specular from the view light (eye straight on).
    double hxv = vlx, hyv = vly, hzv = vlz + 1.0;
    double hl = std::sqrt(hxv * hxv + hyv * hyv + hzv * hzv);
    double sp = std::pow(std::max(0.0, (nx * hxv + ny * hyv + nz * hzv) / hl), shine);
    lit = lit + rgb8(170, 195, 240) * (specular * sp * viewFall);

    // The corners sink into shadow.
    double vx = (x - kViewCx) / 320.0, vy = (y - kViewCy) / 240.0;
    double vignette = 1.0 - 0.5 * smoothstep(0.6, 1.45, std::sqrt(vx * vx + vy * vy));
    s.color = lit * vignette;
    return s;
}

// ---------------------------------------------------------------------------
// 3D models seen from the pilot's eye: x right, y up, z ahead, in metres.

struct V3 {
    double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(V3 a) { return std::sqrt(dot(a, a)); }
V3 normalize(V3 a) { return a * (1.0 / length(a)); }

// Focal length in window pixels: the cabin is seen with about an 80 degree
// horizontal field, wide like the view beyond it.
constexpr double kFocal = 380.0;

V3 eyeRay(double x, double y) {
    return normalize({(x - kViewCx) / kFocal, -(y - kViewCy) / kFocal, 1.0});
}

// Rotation as three orthonormal rows (local = R * world offset).
struct Frame3 {
    V3 origin, ax, ay, az;  // local axes expressed in world coordinates
    V3 toLocal(V3 p) const {
        V3 q = p - origin;
        return {dot(q, ax), dot(q, ay), dot(q, az)};
    }
    V3 toWorldDir(V3 v) const { return ax * v.x + ay * v.y + az * v.z; }
};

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
    return {origin, rot({1, 0, 0}), rot({0, 1, 0}), rot({0, 0, 1})};
}

// Cone with rounded ends, radius ra at a and rb at b.
double sdRoundCone(V3 p, V3 a, V3 b, double ra, double rb) {
    V3 pa = p - a, ba = b - a;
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
    return k0 * (k0 - 1.0) / std::max(k1, 1e-9);
}

// Vertical cylinder with rounded rims, centred at the origin.
double sdCylinderY(V3 p, double r, double halfHeight, double round) {
    double dx = std::hypot(p.x, p.z) - r + round, dy = std::fabs(p.y) - halfHeight + round;
    return std::min(std::max(dx, dy), 0.0) + std::hypot(std::max(dx, 0.0), std::max(dy, 0.0)) - round;
}

double smin(double a, double b, double k) {
    double h = clamp01(0.5 + 0.5 * (b - a) / k);
    return b + (a - b) * h - k * h * (1.0 - h);
}

struct Hit {
    double d;
    int mat;
};

void take(Hit& best, double d, int mat) {
    if (d < best.d) best = {d, mat};
}

// The scene is a distance function with material ids plus a colour and
// surface look per id.
struct Model {
    std::function<bool(double x, double y)> onScreen;  // cheap bound, window pixels
    std::function<Hit(V3)> map;
    std::function<Rgb(int mat, V3 world, V3 normal)> albedo;
    std::function<double(int mat)> gloss;
    double tMin, tMax;
};

V3 normalAt(const Model& m, V3 p) {
    const double e = 0.00025;
    V3 k1{1, -1, -1}, k2{-1, -1, 1}, k3{-1, 1, -1}, k4{1, 1, 1};
    V3 n = k1 * m.map(p + k1 * e).d + k2 * m.map(p + k2 * e).d + k3 * m.map(p + k3 * e).d +
           k4 * m.map(p + k4 * e).d;
    return normalize(n);
}

// Light on the models, the same two sources as the frame: blue-grey light
// from the canopy ahead and above, and the warm cabin light from behind.
Sample shadeModel(const Model& m, double x, double y) {
    Sample s;
    if (!m.onScreen(x, y)) return s;
    V3 dir = eyeRay(x, y);
    double t = m.tMin;
    Hit h{1e9, -1};
    bool hit = false;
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
    V3 half = normalize(viewL - dir);
    double sp = std::pow(std::max(0.0, dot(n, half)), 8.0 + 60.0 * gloss);
    lit = lit + rgb8(170, 195, 240) * (gloss * sp * ao);
    s.color = lit;
    return s;
}

// --- Hands --------------------------------------------------------------

enum HandMat { Grip = 1, GripHead, Button, Glove, Cuff, Strap, Sleeve };

struct HandPose {
    double thumbLift;  // how far the thumb tip rides up over the grip head
    double curl;       // extra wrap of the fingers, radians
};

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

// --- Charm -------------------------------------------------------------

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

}  // namespace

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
