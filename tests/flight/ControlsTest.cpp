// The keys as the pilot uses them: thrust, roll and pitch inputs, the hands
// the overlay draws, and the clap/snap sounds of the grips.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "FlightSupport.h"
#include "render/CabinGeometry.h"

namespace {

struct ControlCase {
    const char* keys;
    float thrust, rollRate, pitchRate;
    int leftHand, rightHand;
    int claps;
};

// From rest (both axes at 0). Left wins over Right, Up over Down, W over S.
const ControlCase controlCases[] = {
    {"", 0.0f, 0, 0, 0, 0, 0},
    {"W", 0.5f, 0, 0, 0, 0, 0},
    {"S", -0.5f, 0, 0, 0, 0, 0},
    {"WS", 0.5f, 0, 0, 0, 0, 0},
    {"L", 0.0f, 1, 0, -1, 1, 1},
    {"R", 0.0f, -1, 0, 1, -1, 1},
    {"U", 0.0f, 0, 1, 1, 1, 1},
    {"D", 0.0f, 0, -1, -1, -1, 1},
    {"LU", 0.0f, 1, 1, 0, 2, 2},
    {"LD", 0.0f, 1, -1, -2, 0, 2},
    {"RU", 0.0f, -1, 1, 2, 0, 2},
    {"RD", 0.0f, -1, -1, 0, -2, 2},
    {"LR", 0.0f, 1, 0, -1, 1, 1},
    {"UD", 0.0f, 0, 1, 1, 1, 1},
    {"LRUD", 0.0f, 1, 1, 0, 2, 2},
    {"SRD", -0.5f, -1, -1, 0, -2, 2},
    {"WSLRUD", 0.5f, 1, 1, 0, 2, 2},
};

TEST(Controls, EachKeyCombinationFromRest) {
    for (const ControlCase& c : controlCases) {
        SCOPED_TRACE(std::string("keys \"") + c.keys + "\"");
        CraftState craft;
        craft.speed = 0.007f;  // the controls never touch the motion itself
        CountedSounds sounds;
        readFlightControls(craft, keysOf(c.keys), sounds);
        EXPECT_EQ(craft.thrust, c.thrust);
        EXPECT_EQ(craft.rollRate, c.rollRate);
        EXPECT_EQ(craft.pitchRate, c.pitchRate);
        EXPECT_EQ(craft.leftHand, c.leftHand);
        EXPECT_EQ(craft.rightHand, c.rightHand);
        EXPECT_EQ(craft.speed, 0.007f);
        EXPECT_EQ(sounds.plays[soundClap], c.claps);
        EXPECT_EQ(sounds.plays[soundSnap], 0);
        for (int id : {soundMusic, soundBam, soundBonk, soundGet, soundMotor, soundSonar})
            EXPECT_EQ(sounds.plays[id], 0) << "sound " << id;
    }
}

// One axis through press, hold, release and direct switches. '+' is Left
// (roll) or Up (pitch), '-' is Right or Down; each frame lists the sounds
// that frame alone must make.
struct GripFrame {
    const char* held;
    float rate;
    int claps, snaps;
};

const GripFrame gripSequence[] = {
    {"", 0, 0, 0},     // at rest: silent
    {"+", 1, 1, 0},    // press
    {"+", 1, 0, 0},    // hold
    {"", 0, 0, 1},     // release
    {"", 0, 0, 0},     // stays at rest
    {"-", -1, 1, 0},   // press the other way
    {"-", -1, 0, 0},
    {"+", 1, 1, 0},    // direct switch: clap, no snap
    {"-", -1, 1, 0},   // and back
    {"+-", 1, 1, 0},   // both held: '+' wins, a switch from '-'
    {"+-", 1, 0, 0},
    {"-", -1, 1, 0},   // '+' let go while '-' stays held
    {"", 0, 0, 1},
};

struct Axis {
    const char* name;
    char plus, minus;
    float CraftState::*rate;
};

TEST(Controls, ClapAndSnapFollowTheAxisState) {
    for (const Axis& axis : {Axis{"roll", 'L', 'R', &CraftState::rollRate},
                             Axis{"pitch", 'U', 'D', &CraftState::pitchRate}}) {
        CraftState craft;
        CountedSounds sounds;
        int frame = 0;
        for (const GripFrame& g : gripSequence) {
            SCOPED_TRACE(std::string(axis.name) + " frame " + std::to_string(frame++) + " \"" +
                         g.held + "\"");
            std::string held;
            for (char c : std::string(g.held)) held += c == '+' ? axis.plus : axis.minus;
            const int clapsBefore = sounds.plays[soundClap];
            const int snapsBefore = sounds.plays[soundSnap];
            readFlightControls(craft, keysOf(held), sounds);
            EXPECT_EQ(craft.*axis.rate, g.rate);
            EXPECT_EQ(sounds.plays[soundClap] - clapsBefore, g.claps);
            EXPECT_EQ(sounds.plays[soundSnap] - snapsBefore, g.snaps);
        }
    }
}

TEST(Controls, BothAxesSoundInTheSameFrame) {
    CraftState craft;
    CountedSounds sounds;
    readFlightControls(craft, keysOf("RU"), sounds);
    EXPECT_EQ(sounds.plays[soundClap], 2);
    readFlightControls(craft, keysOf("LD"), sounds);  // both switch directly
    EXPECT_EQ(sounds.plays[soundClap], 4);
    EXPECT_EQ(sounds.plays[soundSnap], 0);
    readFlightControls(craft, keysOf("W"), sounds);  // both come to rest
    EXPECT_EQ(sounds.plays[soundSnap], 2);
    EXPECT_EQ(craft.leftHand, 0);
    EXPECT_EQ(craft.rightHand, 0);
}

// The overlay's shift of a hand layer for each hand value: raised, at rest,
// lowered; values beyond +-1 count as +-1.
TEST(HandOffset, ShiftPerHandValue) {
    const struct {
        int hand;
        float shift;
    } cases[] = {
        {INT_MIN, -0.15625f}, {-2, -0.15625f}, {-1, -0.15625f}, {0, -0.078125f},
        {1, 0.0f},            {2, 0.0f},       {INT_MAX, 0.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(handOffset(c.hand), c.shift) << "hand " << c.hand;
}

}  // namespace
