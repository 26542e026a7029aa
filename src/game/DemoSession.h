// DemoSession: what the command line asked of demos (--record, --play,
// --timedemo), and the game run that way.
//
// A demo to play is read before the window opens, so a file that cannot be
// played ends the program at once (one line on standard error, exit 2)
// instead of after start-up; the world it was recorded in is checked once
// the world has grown.
#pragma once

#include <string>

#include "game/DemoPlay.h"
#include "game/Phases.h"
#include "game/Settings.h"

struct DemoSession {
    std::string recordPath;  // --record: where the flight goes; empty: not recording
    bool playing = false;    // --play or --timedemo
    DemoPlayback playback;   // the demo to play, when playing
};

// Fills the session from the settings, reading the demo to play. False,
// after one line on standard error, when that demo cannot be read.
bool prepareDemoSession(const Settings& settings, DemoSession& session);

// Runs the game as the session says: the phases (with the flight recorded,
// when asked) or the playback. Returns the exit status.
int runGame(Platform& platform, GameState& game, const DemoSession& session);
