#include "cabin/CabinFrame.h"

#include "common/ToolCommon.h"

#include <algorithm>
#include <cmath>

namespace cabin {

namespace {

// The frame's opening lies a little inside the view's ellipse, over the
// view's ragged rim.
constexpr double kOpening = 0.955;

enum class FrameMat { Hull, Lip, Band, Rivet, Pipe, Clamp, Rib, Dash, DashLip, Vent, HazardY, HazardK, Chrome, SwitchBase };

struct FramePoint {
    double h = 0;
    FrameMat mat = FrameMat::Hull;
};

// Elliptic radius of the view (1 on the view's edge) and an estimate of the
// distance in pixels from the frame's opening, positive outside it.
void viewRadius(double x, double y, double& rho, double& dist) {
    rho = viewEllipseRadius(x, y);
    double dx = x - kViewCx, dy = y - kViewCy;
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

}  // namespace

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

}  // namespace cabin
