// DemoFormat: a recorded flight as a record, and the bytes of a demo file.
//
// A flight is fixed by what each of its frames did: the key record the
// controls read (after every keyboard, gamepad and invert-pitch mapping) and
// the number of fixed steps the frame ran. Given those, the craft, the
// mission and the world end the same to the bit, whatever the machine; the
// casts draw random words but never touch the flight. A demo holds exactly
// that, run-length coded, between a header that says which world it was
// flown in and a trailer that says how it ended and what the flight's state
// was then and every `checkInterval` frames on the way (to find where a
// playback left the recorded flight). docs/demo-format.md gives the bytes.
//
// Encoding and decoding are pure (bytes in, bytes out) so they can be fuzzed.
// Decoding is strict: anything but a well-formed demo of this version is
// refused with a reason, never half-read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "flight/Flight.h"
#include "flight/Keys.h"

constexpr char demoIdentifier[8] = {'V', 'O', 'R', 'L', 'D', 'E', 'M', 'O'};
constexpr uint16_t demoFormatVersion = 1;

// Frames between two state checks, as the game records them.
constexpr uint16_t demoCheckInterval = 64;

// Limits a decoded demo must keep (each far above any real flight): steps in
// one frame (a stall of about 77 hours), frames and steps in all.
constexpr uint32_t maxDemoFrameSteps = uint32_t{1} << 24;
constexpr uint32_t maxDemoFrames = uint32_t{1} << 30;
constexpr uint64_t maxDemoSteps = uint64_t{1} << 31;
// Longest game version text kept (information only).
constexpr size_t maxDemoVersionLength = 64;

// How the recorded flight ended.
enum class DemoEnd : uint8_t {
    escape = 0,           // Escape (or the window closed): the game ended
    missionComplete = 1,  // the last frame's last step collected the third data voxel
    interrupted = 2,      // SIGINT or SIGTERM; plays back as Escape
};

// `count` frames in a row with the same keys and the same number of steps.
struct DemoRun {
    uint8_t keys = 0;  // demoKeyByte of the frame's key record
    uint32_t steps = 0;
    uint32_t count = 1;
};

// The flight's state as the demo keeps it: the simulated clock, the camera
// frame, the craft and the mission, as little-endian bit patterns (so two
// states are equal exactly when their records are, NaN and signed zeros
// included). See docs/demo-format.md for the layout.
constexpr size_t flightRecordSize = 87;
using FlightRecord = std::array<uint8_t, flightRecordSize>;

// `flight.mission` must be set.
FlightRecord flightRecord(const FlightState& flight);

// The state check of a record: 64-bit FNV-1a of its bytes.
uint64_t flightCheck(const FlightRecord& record);

struct Demo {
    uint64_t worldCheck = 0;  // demoWorldCheck of the world at the flight's start
    uint16_t checkInterval = demoCheckInterval;
    std::string gameVersion;  // of the build that recorded it; information only
    std::vector<DemoRun> runs;
    uint32_t frameCount = 0;  // the runs' counts added up
    DemoEnd end = DemoEnd::escape;
    FlightRecord finalState{};
    // checks[i]: flightCheck after frame (i + 1) * checkInterval.
    std::vector<uint64_t> checks;
};

// The key byte of a frame: bit 0 W, 1 S, 2 P, 3 Left, 4 Right, 5 Up, 6 Down.
// Escape is never part of a frame (it ends the flight before the controls).
uint8_t demoKeyByte(const Keys& keys);
Keys keysFromDemoByte(uint8_t byte);

// Appends one frame, extending the last run when it matches.
void appendDemoFrame(Demo& demo, uint8_t keys, uint32_t steps);

// The file's bytes.
std::vector<uint8_t> encodeDemo(const Demo& demo);

// Reads a demo from a file's bytes. Returns an empty string and fills `demo`
// when the bytes are one well-formed demo; otherwise the reason, one short
// phrase ("not a demo file", "truncated in the frames", ...), and `demo`
// is unspecified. The world check is only read here: whether it matches
// the running world is the caller's question.
std::string decodeDemo(const uint8_t* bytes, size_t size, Demo& demo);
