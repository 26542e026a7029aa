// GamepadKeys: a gamepad read as the keys the game polls.
//
// The game's input is a record of keys (flight/Keys.h); a gamepad joins it by
// pressing the same keys: the left stick is the arrow keys (pitch and roll),
// the right trigger or A is W (thrust, and continuing a text screen), the
// left trigger or B is S (back thrust), Start or Back is Escape. The
// keyboard keeps working: the pad's keys are added to the keyboard's.
//
// The state is GLFW's standard gamepad layout in plain numbers, so the
// mapping is a pure function the platform calls after each event poll.
#pragma once

#include "flight/Keys.h"

struct GamepadState {
    // Left stick, -1..1 each: x to the right, y towards the player (a stick
    // pushed forward, away from the player, reads -1).
    float leftX = 0.0f;
    float leftY = 0.0f;
    // Triggers, -1 released to 1 fully pressed.
    float leftTrigger = -1.0f;
    float rightTrigger = -1.0f;
    bool a = false;
    bool b = false;
    bool back = false;
    bool start = false;
};

// How far the stick must lean along an axis before it presses that arrow:
// a resting or worn stick never drifts the craft.
constexpr float stickDeadZone = 0.3f;

// A trigger presses its key past half its travel.
constexpr float triggerPressed = 0.0f;

// The keys the pad holds down. Stick forward is Up (nose down, as the Up
// key), pulled back is Down; left and right roll.
Keys gamepadKeys(const GamepadState& pad);

// Adds `more`'s held keys to `keys` (a key is down when either holds it).
void addKeys(Keys& keys, const Keys& more);

// Swaps Up and Down, for players who fly with inverted pitch.
void invertPitch(Keys& keys);
