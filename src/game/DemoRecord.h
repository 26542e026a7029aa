// DemoRecord: recording a flight into a demo, and the demo file on disk.
//
// A recording is the live game (the platform's keys, the catch-up against
// the library clock) with every input frame noted: its keys and the steps it
// ran, a state check every `checkInterval` frames, and at the end how the
// flight ended and its final state. The file is written when the flight
// phase ends, whichever way: Escape or a closed window (both read as
// Escape), the third pick-up, or SIGINT or SIGTERM, which are caught while
// the flight is recorded so the demo is finished properly. A failure to
// write is one line on standard error; the game goes on.
//
// The stop signals are caught into one process-wide flag (a signal handler
// can reach nothing else), set only by the handlers and read by the
// recording's frame loop; handlers are in place only during a recorded
// flight, and the game's own actions are back once it ends.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "game/DemoFormat.h"
#include "game/FlightInput.h"
#include "world/Octree.h"

// The world check of a demo header: 64-bit FNV-1a over what `locate` finds
// at a lattice of 32^3 points spread through the world (the depth it stops
// at, and empty or a voxel's four colour bytes) and at the three data voxel
// positions. Cheap (no regrowing, about a millisecond); taken before the
// flight changes the world.
uint64_t demoWorldCheck(const Octree& world);

// A demo being recorded by this build: no frames yet.
Demo startDemo(uint64_t worldCheck);

// Notes one input frame after its steps; every `checkInterval` frames also
// the state check of `flight`.
void recordDemoFrame(Demo& demo, const Keys& keys, uint32_t steps, const FlightState& flight);

// The trailer: how the flight ended and its final state.
void finishDemo(Demo& demo, const FlightState& flight, DemoEnd end);

// Writes the demo to `path`. On failure one line on standard error naming
// the file and the reason, and false.
bool writeDemoFile(const std::string& path, const Demo& demo);

// Reads and decodes a demo file. On failure one line on standard error
// naming the file and the reason, and false.
bool readDemoFile(const std::string& path, Demo& demo);

// Largest demo file read, bytes (a whole mission takes a few kilobytes).
constexpr uint64_t maxDemoFileBytes = uint64_t{64} << 20;

// SIGINT and SIGTERM set the stop flag from now on (clearing it first).
void catchStopSignals();
// Puts back the actions the signals had before catchStopSignals.
void releaseStopSignals();
// The signal caught since catchStopSignals, or 0.
int stopSignalCaught();
// If a stop signal was caught, ends the process by it now (its default
// action), so whoever started the game sees how it ended. Called last.
void endByCaughtStopSignal();

// The live game, recorded. The file is written when the flight ends.
class RecordingFlightInput : public FlightInput {
public:
    RecordingFlightInput(std::string path, uint64_t worldCheck);

    Next next(Platform& platform, const FlightState& flight, Keys& keys) override;
    bool stepDue(Platform& platform, const FlightState& flight) override;
    void frameDone(const FlightState& flight) override;
    void flightEnded(const FlightState& flight, FlightEnd how) override;

    const Demo& demo() const { return demo_; }
    bool written() const { return written_; }

private:
    std::string path_;
    Demo demo_;
    LiveFlightInput live_;
    bool started_ = false;  // the stop signals are caught
    Keys keys_;             // the input frame being applied
    uint32_t steps_ = 0;    // and the steps it has run
    bool written_ = false;
};
