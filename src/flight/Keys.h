// Keys: the keyboard as the game sees it, one flag per key it polls.
//
// The platform layer fills this record at every buffer swap (level-triggered:
// a key reads down in every frame in which it is held); the game only reads
// it, so every test between two swaps sees the same keys.
#pragma once

struct Keys {
    bool escape = false;
    bool w = false;
    bool s = false;
    bool p = false;
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
};
