/*
 * Maps a gamepad's stick, triggers and buttons onto the game's keys, merges two sets of keys, and
 * swaps pitch.
 */
#include "game/GamepadKeys.h"

#include <utility>

Keys gamepadKeys(const GamepadState& pad) {
    Keys keys;
    // Comparisons written so that NaN (a broken driver) presses nothing.
    keys.up = pad.leftY < -stickDeadZone;
    // Example: leftY 0.5 exceeds 0.3, so Down is pressed; -0.2 presses neither Up nor Down.
    keys.down = pad.leftY > stickDeadZone;
    keys.left = pad.leftX < -stickDeadZone;
    keys.right = pad.leftX > stickDeadZone;
    // Example: a resting trigger reads -1, which is not above 0, so only A holds W then.
    keys.w = pad.rightTrigger > triggerPressed || pad.a;
    keys.s = pad.leftTrigger > triggerPressed || pad.b;
    keys.escape = pad.start || pad.back;
    return keys;
}

void addKeys(Keys& keys, const Keys& more) {
    keys.escape = keys.escape || more.escape;
    keys.w = keys.w || more.w;
    keys.s = keys.s || more.s;
    keys.p = keys.p || more.p;
    keys.left = keys.left || more.left;
    keys.right = keys.right || more.right;
    keys.up = keys.up || more.up;
    keys.down = keys.down || more.down;
}

void invertPitch(Keys& keys) { std::swap(keys.up, keys.down); }
