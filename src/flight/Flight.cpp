#include "flight/Flight.h"

#include <cmath>

namespace {

// Quadratic drag coefficient.
constexpr float dragCoefficient = 2000.0f;

// The motor sounds each time the craft has covered this much speed (summed
// per step, in magnitude).
constexpr float motorInterval = 0.1f;

// Rodrigues' rotation of v about the unit axis k by `angle` radians. All of
// it in double; only the result is rounded to float.
Vec3 rotateAbout(Vec3 v, Vec3 k, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    const double vx = v.x, vy = v.y, vz = v.z;
    const double kx = k.x, ky = k.y, kz = k.z;
    const double dot = kx * vx + ky * vy + kz * vz;
    const double cx = ky * vz - kz * vy;
    const double cy = kz * vx - kx * vz;
    const double cz = kx * vy - ky * vx;
    return Vec3{static_cast<float>(vx * c + cx * s + kx * dot * t),
                static_cast<float>(vy * c + cy * s + ky * dot * t),
                static_cast<float>(vz * c + cz * s + kz * dot * t)};
}

}  // namespace

void beginFlight(CameraFrame& camera, CraftState& craft) {
    camera = CameraFrame{startPosition, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    craft = CraftState{};
}

void readFlightControls(CraftState& craft, const Keys& keys, SoundCues& sounds) {
    if (keys.w) {
        craft.thrust = 0.5f;
    } else if (keys.s) {
        craft.thrust = -0.5f;
    } else {
        craft.thrust = 0.0f;
    }

    // Roll sets both hands afresh; the previous rate decides the sound.
    if (keys.left) {
        if (craft.rollRate <= 0.0f) sounds.playSound(soundClap);
        craft.rollRate = 1.0f;
        craft.leftHand = -1;
        craft.rightHand = 1;
    } else if (keys.right) {
        if (craft.rollRate >= 0.0f) sounds.playSound(soundClap);
        craft.rollRate = -1.0f;
        craft.leftHand = 1;
        craft.rightHand = -1;
    } else {
        if (craft.rollRate != 0.0f) sounds.playSound(soundSnap);
        craft.rollRate = 0.0f;
        craft.leftHand = 0;
        craft.rightHand = 0;
    }

    // Pitch moves both hands on top of what the roll just set.
    if (keys.up) {
        if (craft.pitchRate <= 0.0f) sounds.playSound(soundClap);
        craft.pitchRate = 1.0f;
        craft.leftHand += 1;
        craft.rightHand += 1;
    } else if (keys.down) {
        if (craft.pitchRate >= 0.0f) sounds.playSound(soundClap);
        craft.pitchRate = -1.0f;
        craft.leftHand -= 1;
        craft.rightHand -= 1;
    } else {
        if (craft.pitchRate != 0.0f) sounds.playSound(soundSnap);
        craft.pitchRate = 0.0f;
    }
}

float thrustAndDrag(float speed, float thrust) {
    const float h = stepLength;
    float s = speed + thrust * h * h;
    if (s > 0.0f) {
        s = s - s * s * dragCoefficient * h * h;
    } else {
        s = s + s * s * dragCoefficient * h * h;
    }
    return s;
}

bool stepFlight(FlightState& flight, Octree* world, SoundCues& sounds) {
    const float h = stepLength;
    CameraFrame& cam = flight.camera;
    CraftState& craft = flight.craft;
    MissionState& mission = *flight.mission;

    // 1-2. Roll about the old view, then pitch about the new right vector.
    // The rotations run even at a rate of 0 (they then change nothing).
    const double rollAngle = static_cast<double>(h * craft.rollRate);
    const double pitchAngle = static_cast<double>(h * craft.pitchRate);
    const Vec3 newRight = rotateAbout(cam.right, cam.view, rollAngle);
    const Vec3 newView = rotateAbout(cam.view, newRight, pitchAngle);

    // 3-4. Thrust and drag.
    craft.speed = thrustAndDrag(craft.speed, craft.thrust);
    const float speed = craft.speed;

    // 5. Where the craft would be after this step.
    const Vec3 cand = {cam.pos.x + speed * newView.x * h,
                       cam.pos.y + speed * newView.y * h,
                       cam.pos.z + speed * newView.z * h};

    // 6. Motor: at most one sound a step.
    craft.motorTravel += std::fabs(speed);
    if (craft.motorTravel > motorInterval) {
        sounds.playSound(soundMotor);
        craft.motorTravel -= motorInterval;
    }

    // 7. Sonar, from where the craft is before the move.
    updateSonar(mission, cam.pos, sounds);

    // 8. Collision with the cell of the candidate position.
    const Cell cell = locate(*world, cand.x, cand.y, cand.z);
    const VoxelColor* leaf = leafOf(*world, cell);
    if (leaf == nullptr) {
        cam.pos = cand;
    } else {
        if (leaf->flag == flagData) {
            // The third data voxel ends the flight here and now.
            if (pickUpDataVoxel(*world, cell, mission, sounds)) return true;
        } else {
            if (craft.speed > knockOutSpeed || craft.speed < -knockOutSpeed) {
                sounds.playSound(soundBam);
                removeVoxel(*world, cell);
            }
            if (craft.speed > bonkSpeed || craft.speed < -bonkSpeed) {
                sounds.playSound(soundBonk);
            }
        }
        // Bounce: back at half speed from where the craft was.
        craft.speed = -craft.speed * 0.5f;
    }

    // 9. Up follows the same two turns: roll about the old view, then pitch
    // about the new right vector.
    const Vec3 rolledUp = rotateAbout(cam.up, cam.view, rollAngle);
    const Vec3 newUp = rotateAbout(rolledUp, newRight, pitchAngle);

    // 10-11.
    decayGlow(mission);
    flight.clock += static_cast<double>(h);

    // 12.
    cam.view = newView;
    cam.up = newUp;
    cam.right = newRight;
    return false;
}
