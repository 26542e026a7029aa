// FlightInput: where the flight phase takes each frame's keys and steps.
//
// A drawn flight frame is: the Escape test on the live keys, then the input
// frames due before drawing, each of which reads the controls with its keys,
// writes the camera dump on P and runs its steps, then the cast and the swap.
// The game as played applies exactly one input frame per drawn frame, with
// the platform's keys, and steps while the library clock is ahead of the
// simulated clock (the fixed-step catch-up). A recording does the same and
// notes every input frame; a playback takes keys and steps from a demo. The
// flight phase reads the same whichever input it is given.
#pragma once

#include "flight/Flight.h"
#include "flight/Keys.h"
#include "game/Platform.h"

// How a flight phase ended.
enum class FlightEnd {
    escape,           // Escape down at the head of a frame (the live keys)
    missionComplete,  // a step collected the third data voxel
    inputEnded,       // the input had no more frames (a demo's end, a stop signal)
};

class FlightInput {
public:
    virtual ~FlightInput() = default;

    enum class Next { apply, draw, end };

    // Asked after the Escape test of a drawn frame and again after each
    // input frame applied: apply one more input frame (its keys in `keys`),
    // draw this frame, or end the flight here.
    virtual Next next(Platform& platform, const FlightState& flight, Keys& keys) = 0;

    // Asked before each step of the input frame being applied: run one more?
    virtual bool stepDue(Platform& platform, const FlightState& flight) = 0;

    // The input frame's steps are done (also when its last step ended the
    // mission; flightEnded follows then).
    virtual void frameDone(const FlightState& flight) = 0;

    // The flight phase ends, however it ends; `flight` as it ended.
    virtual void flightEnded(const FlightState& flight, FlightEnd how) = 0;
};

// The game as played: the platform's keys, once per drawn frame; steps while
// the library clock reads ahead of the simulated clock, no cap.
class LiveFlightInput : public FlightInput {
public:
    Next next(Platform& platform, const FlightState& flight, Keys& keys) override;
    bool stepDue(Platform& platform, const FlightState& flight) override;
    void frameDone(const FlightState&) override {}
    void flightEnded(const FlightState&, FlightEnd) override {}

private:
    bool applied_ = false;  // this drawn frame's input frame has been applied
};
