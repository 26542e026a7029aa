// The gamepad read as keys: stick, triggers and buttons to the key record,
// the pad added to the keyboard, and inverted pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/GamepadKeys.h"

namespace {

// The held keys as words, in the record's order: "w up".
std::string held(const Keys& k) {
    // Names are always added in this fixed order, whatever order the keys were set in. The
    // expected strings must follow it: "w s" never "s w".
    std::string text;
    auto add = [&text](bool down, const char* name) {
        if (!down) return;
        if (!text.empty()) text += ' ';
        text += name;
    };
    add(k.escape, "escape");
    add(k.w, "w");
    add(k.s, "s");
    add(k.p, "p");
    add(k.left, "left");
    add(k.right, "right");
    add(k.up, "up");
    add(k.down, "down");
    return text;
}

// Each helper sets only its own fields and leaves the rest of the pad at its defaults.
GamepadState stick(float x, float y) {
    GamepadState pad;
    pad.leftX = x;
    pad.leftY = y;
    return pad;
}

GamepadState triggers(float left, float right) {
    GamepadState pad;
    pad.leftTrigger = left;
    pad.rightTrigger = right;
    return pad;
}

GamepadState buttons(bool a, bool b, bool back, bool start) {
    GamepadState pad;
    pad.a = a;
    pad.b = b;
    pad.back = back;
    pad.start = start;
    return pad;
}

}  // namespace

TEST(GamepadKeys, StickTriggersAndButtonsPressTheGamesKeys) {
    // Axes that read NaN must press nothing, as the "broken axes" row checks.
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        GamepadState pad;
        const char* expected;
    };
    // A, B and Start plus the stick full left and forward. Negative Y is forward, so the expected
    // keys are escape, w, s, left, up.
    GamepadState everything = buttons(true, true, false, true);
    everything.leftX = -1.0f;
    everything.leftY = -1.0f;
    // The stick's dead zone excludes its edge: 0.3 presses nothing and 0.31 does. Triggers run
    // from -1 (released) to 1 (full): 0, half travel, still presses nothing, while 0.5 presses.
    const Case cases[] = {
        {"at rest", GamepadState{}, ""},
        {"inside the dead zone", stick(0.29f, -0.29f), ""},
        {"on the dead zone's edge", stick(0.3f, -0.3f), ""},
        {"just past it, forward", stick(0.0f, -0.31f), "up"},
        {"pulled back", stick(0.0f, 1.0f), "down"},
        {"left", stick(-1.0f, 0.0f), "left"},
        {"half right", stick(0.5f, 0.0f), "right"},
        {"diagonal", stick(0.7f, -0.7f), "right up"},
        {"broken axes", stick(nan, nan), ""},
        {"triggers released", triggers(-1.0f, -1.0f), ""},
        {"right trigger at half travel", triggers(-1.0f, 0.0f), ""},
        {"right trigger past half", triggers(-1.0f, 0.5f), "w"},
        {"left trigger full", triggers(1.0f, -1.0f), "s"},
        {"both triggers", triggers(1.0f, 1.0f), "w s"},
        {"A", buttons(true, false, false, false), "w"},
        {"B", buttons(false, true, false, false), "s"},
        {"Back", buttons(false, false, true, false), "escape"},
        {"Start", buttons(false, false, false, true), "escape"},
        {"all at once", everything, "escape w s left up"},
    };
    for (const Case& c : cases) EXPECT_EQ(held(gamepadKeys(c.pad)), c.expected) << c.what;
}

// Left is held on both keyboard and pad and appears once. The pad adds s and down, and the
// keyboard's w, p and left stay.
TEST(GamepadKeys, PadKeysAddToTheKeyboard) {
    Keys keyboard;
    keyboard.w = true;
    keyboard.p = true;
    keyboard.left = true;
    Keys pad;
    pad.s = true;
    pad.left = true;
    pad.down = true;
    addKeys(keyboard, pad);
    EXPECT_EQ(held(keyboard), "w s p left down");
    // An empty pad must not clear keys the keyboard holds.
    addKeys(keyboard, Keys{});
    EXPECT_EQ(held(keyboard), "w s p left down") << "an idle pad releases nothing";
}

TEST(GamepadKeys, InvertedPitchSwapsUpAndDownOnly) {
    struct Case {
        bool up, down;
        const char* expected;
    };
    // Up and down swap. With both or neither held, nothing changes, and W is never touched.
    const Case cases[] = {{true, false, "w down"}, {false, true, "w up"}, {true, true, "w up down"},
                          {false, false, "w"}};
    for (const Case& c : cases) {
        Keys keys;
        keys.w = true;
        keys.up = c.up;
        keys.down = c.down;
        invertPitch(keys);
        EXPECT_EQ(held(keys), c.expected) << "up " << c.up << " down " << c.down;
    }
}
