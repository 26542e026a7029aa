// The game's run after start-up: the briefing screen, the controls screen,
// the flight phase and the message screens, each a loop of frames.
//
// Escape is tested at the head of every loop and nowhere else; a phase left
// on Escape hands over to the next, whose head test finds Escape still down,
// so the program ends within the frame (the set-up of each phase passed on
// the way runs once). Only the flight phase's test and the test at the head
// of the message screens end the run.
//
// The briefing screen and the flight phase advance in fixed steps against
// the library clock: every frame runs as many steps as the clock is ahead of
// the simulated clock (no cap), then draws once. The flight phase takes its
// keys and steps through a FlightInput: live as just said, or recorded, or
// played back from a demo (FlightInput.h).
#pragma once

#include <iosfwd>

#include "flight/Flight.h"
#include "flight/Mission.h"
#include "game/DumpOutput.h"
#include "game/FlightInput.h"
#include "game/Platform.h"
#include "render/FrameImage.h"
#include "render/ViewCast.h"
#include "world/Octree.h"
#include "world/Vec3.h"

// Everything start-up made that the phases use; owned by the entry function.
struct GameState {
    Octree* world = nullptr;     // the grown world, changed by the flight
    Octree* briefing = nullptr;  // the briefing octree, only read
    FrameImage* image = nullptr;
    FlightCastWork* cast = nullptr;  // the flight cast's buffers and workers
    MissionState* mission = nullptr;  // collected flags all false at start-up
    SoundCues* sounds = nullptr;
    DumpOutput* dumps = nullptr;  // where the camera dumps go
};

// The briefing camera: right and up turned about z by 0.01 rad per step,
// forward fixed at +z.
struct BriefingCamera {
    Vec3 right{1.0f, 0.0f, 0.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
};

void stepBriefingCamera(BriefingCamera& camera);

// The fixed-step catch-up of one frame: while the clock reads ahead of
// `simulated`, run one step (which advances `simulated` by the step length).
// No cap: after a stall the frame runs every overdue step. Returns true as
// soon as a step returns true (the rest of the catch-up is skipped).
template <typename ClockFn, typename StepFn>
bool catchUp(ClockFn&& clock, const double& simulated, StepFn&& step) {
    while (clock() > simulated) {
        if (step()) return true;
    }
    return false;
}

// Writes the camera dump of one flight frame.
void writeCameraDump(std::ostream& out, const CameraFrame& camera);
// The same dump, formatted whole and handed to `out` (which may drop it).
void writeCameraDump(DumpOutput& out, const CameraFrame& camera);

// The flight phase, from its set-up (beginFlight, beginMission, simulated
// clock 0) to its end; its frames' keys and steps come from `input`. The
// caller has set the clock to 0 and started the flight sounds.
FlightEnd runFlightPhase(Platform& platform, GameState& game, FlightInput& input);

// The message screens that follow a completed mission, until Escape ends the
// program; returns the exit status (0).
int runMessageScreens(Platform& platform);

// Runs every phase in order until Escape ends the program; returns the exit
// status (0). The flight phase plays live, or from `flightInput` (a
// recording, say); a flight that its input ends goes on as Escape would.
int runPhases(Platform& platform, GameState& game);
int runPhases(Platform& platform, GameState& game, FlightInput& flightInput);
