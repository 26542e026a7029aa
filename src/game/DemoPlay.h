// DemoPlay: a demo flown again, watched in real time (--play) or timed as
// fast as the machine goes (--timedemo), and checked against the flight it
// recorded.
//
// A playback starts straight in the flight, with the world and the mission
// as a flight begins, and applies the demo's frames: each with its recorded
// keys (P's camera dumps included) and exactly its recorded number of steps.
// Live keys are ignored except Escape, which ends the playback.
//   - Watched: paced by the library clock. A drawn frame applies every demo
//     frame that is due, that is every frame of no steps and every frame
//     whose first step the clock has reached (it reads ahead of the
//     simulated clock), then draws; so the flight keeps to real time on a
//     machine slower or faster than the one that recorded it. A demo that
//     ended with the third pick-up goes on to the message screens.
//   - Timed: one demo frame per drawn frame, no waiting, every frame cast,
//     uploaded and drawn; the figures are printed at the end.
// Sync: the flight's state check is compared with the demo's every
// `checkInterval` frames, and the final state and the way the flight ended
// at the end. The first difference seen is the frame reported.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "game/DemoFormat.h"
#include "game/FlightInput.h"
#include "game/Phases.h"

// Where a playback stands against its demo.
struct DemoSync {
    uint32_t framesPlayed = 0;
    uint32_t outOfSyncAt = 0;  // 0: in sync so far; else the first frame seen off (from 1)
};

// "demo: in sync" or "demo: out of sync at frame N".
std::string syncLine(const DemoSync& sync);

// Frame times of a timed playback, seconds.
struct DemoTiming {
    std::vector<double> frameSeconds;
    double totalSeconds = 0.0;
};

// "timedemo: F frames in S s: mean M ms, worst W ms, R fps".
std::string timingLine(const DemoTiming& timing);

class PlaybackFlightInput : public FlightInput {
public:
    // `demo` must outlive the input.
    PlaybackFlightInput(const Demo& demo, bool timed);

    Next next(Platform& platform, const FlightState& flight, Keys& keys) override;
    bool stepDue(Platform& platform, const FlightState& flight) override;
    void frameDone(const FlightState& flight) override;
    void flightEnded(const FlightState& flight, FlightEnd how) override;

    const DemoSync& sync() const { return sync_; }
    const DemoTiming& timing() const { return timing_; }

private:
    void noteOff(uint32_t frame);
    void markTime(Platform& platform);

    const Demo& demo_;
    bool timed_;
    size_t run_ = 0;          // the run of the next frame to apply
    uint32_t inRun_ = 0;      // frames of that run already applied
    uint32_t stepsLeft_ = 0;  // of the frame being applied
    bool drawn_ = true;       // timed: the last frame applied has been drawn
    DemoSync sync_;
    DemoTiming timing_;
    Platform* platform_ = nullptr;  // timed: the clock the frame times are read from
    double frameStart_ = 0.0;
};

// What --play or --timedemo asked for.
struct DemoPlayback {
    std::string path;  // for messages
    Demo demo;
    bool timed = false;
};

// Runs the playback from the start of the flight on the world and mission
// of `game` as start-up left them, prints the figures (timed) and the sync
// line on `out`, and returns the exit status: 2 when the demo was recorded
// in another world (one line on standard error, nothing played); timed, 0 in
// sync and 1 not; watched, 0 (after the message screens, when the mission
// was completed).
int runDemoPlayback(Platform& platform, GameState& game, const DemoPlayback& playback,
                    std::ostream& out);
