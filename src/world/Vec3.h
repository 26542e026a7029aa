// Vec3: the game's one vector record, three 32-bit floats.
//
// World positions are in units of the world cube [0, 1]^3; directions are
// usually unit vectors but are never re-normalised (see the flight model).
#pragma once

struct Vec3 {
    float x, y, z;
};
