/*
 * Fills a demo session from the settings and runs the game by it: a demo that was read plays back,
 * an empty record path plays live, and otherwise the flight is recorded.
 */
#include "game/DemoSession.h"

#include <iostream>

#include "game/DemoRecord.h"

bool prepareDemoSession(const Settings& settings, DemoSession& session) {
    session.recordPath = settings.recordDemo;
    // A --timedemo path wins over --play when both are set, and `timed` follows whichever one was
    // taken.
    const std::string& play = settings.timeDemo.empty() ? settings.playDemo : settings.timeDemo;
    if (play.empty()) return true;
    session.playing = true;
    session.playback.path = play;
    session.playback.timed = !settings.timeDemo.empty();
    return readDemoFile(play, session.playback.demo);
}

int runGame(Platform& platform, GameState& game, const DemoSession& session) {
    if (session.playing) return runDemoPlayback(platform, game, session.playback, std::cout);
    if (session.recordPath.empty()) return runPhases(platform, game);
    // The world as the flight will find it: nothing changes it before.
    RecordingFlightInput recorder(session.recordPath, demoWorldCheck(*game.world));
    return runPhases(platform, game, recorder);
}
