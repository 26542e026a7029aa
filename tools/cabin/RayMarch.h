// Small 3D models for the cabin layers, seen from the pilot's eye and
// ray-marched as distance fields: a vector type, placed frames, the distance
// primitives the hands and the charm are built from, and the marcher that
// shades a model at a window pixel with the frame's two lights.
//
// Model space: x right, y up, z ahead, in metres, the eye at the origin.
#pragma once

#include "cabin/CabinLayer.h"

#include <cmath>
#include <functional>

namespace cabin {

struct V3 {
    double x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double length(V3 a) { return std::sqrt(dot(a, a)); }
inline V3 normalize(V3 a) { return a * (1.0 / length(a)); }

// Focal length in window pixels: the cabin is seen with about an 80 degree
// horizontal field, wide like the view beyond it.
constexpr double kFocal = 380.0;

// The unit ray from the eye through window pixel position (x, y).
V3 eyeRay(double x, double y);

// A placed frame: its origin and its local axes expressed in world
// coordinates (local = R * world offset).
struct Frame3 {
    V3 origin, ax, ay, az;
    V3 toLocal(V3 p) const {
        V3 q = p - origin;
        return {dot(q, ax), dot(q, ay), dot(q, az)};
    }
};

// A frame at `origin` turned by roll about z, then pitch about x, then yaw
// about y (radians).
Frame3 makeFrame(V3 origin, double yaw, double pitch, double roll);

// Signed distances to primitives centred on the local origin.
// Cone with rounded ends, radius ra at a and rb at b.
double sdRoundCone(V3 p, V3 a, V3 b, double ra, double rb);
// Box of half-sizes `half` with edges rounded by r.
double sdRoundBox(V3 p, V3 half, double r);
// Ellipsoid of radii r (an estimate, good near the surface).
double sdEllipsoid(V3 p, V3 r);
// Vertical cylinder with rounded rims.
double sdCylinderY(V3 p, double r, double halfHeight, double round);
// Smooth union over a blend width k.
double smin(double a, double b, double k);

// A distance and the material it belongs to.
struct Hit {
    double d;
    int mat;
};

// Keeps the nearer of `best` and (d, mat).
inline void take(Hit& best, double d, int mat) {
    if (d < best.d) best = {d, mat};
}

// The scene is a distance function with material ids plus a colour and
// surface look per id.
struct Model {
    std::function<bool(double x, double y)> onScreen;  // cheap bound, window pixels
    std::function<Hit(V3)> map;
    std::function<Rgb(int mat, V3 world, V3 normal)> albedo;
    std::function<double(int mat)> gloss;
    double tMin, tMax;  // the stretch of each eye ray that is marched, metres
};

// The model's colour at window position (x, y): blue-grey light from the
// canopy ahead and above and the warm cabin light from behind, with ambient
// occlusion, a rim and a highlight.
Sample shadeModel(const Model& m, double x, double y);

}  // namespace cabin
