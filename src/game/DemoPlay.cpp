/*
 * Flies a decoded Demo in place of the live controls and reports how the replay compared with the
 * recording. next hands out the current run's keys and loads its step count, stepDue spends that
 * count one step at a time, and frameDone counts the played frame and compares its state check on
 * each interval. flightEnded closes the timing and compares the final state and the way the flight
 * ended. runDemoPlayback refuses another world's demo, then prints the lines from timingLine and
 * syncLine.
 */
#include "game/DemoPlay.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "game/DataFile.h"
#include "game/DemoRecord.h"

std::string syncLine(const DemoSync& sync) {
    // 0 can mean in sync because frames are counted from 1 and noteOff is never given 0.
    if (sync.outOfSyncAt == 0) return "demo: in sync";
    return "demo: out of sync at frame " + std::to_string(sync.outOfSyncAt);
}

std::string timingLine(const DemoTiming& timing) {
    const size_t frames = timing.frameSeconds.size();
    const double worst =
        frames ? *std::max_element(timing.frameSeconds.begin(), timing.frameSeconds.end()) : 0.0;
    // With no frames every figure is 0, so an empty playback prints zeros instead of dividing by
    // zero.
    const double mean = frames ? timing.totalSeconds / static_cast<double>(frames) : 0.0;
    const double fps = timing.totalSeconds > 0.0 ? static_cast<double>(frames) / timing.totalSeconds : 0.0;
    char line[160];
    std::snprintf(line, sizeof line,
                  "timedemo: %zu frames in %.2f s: mean %.2f ms, worst %.2f ms, %.1f fps", frames,
                  timing.totalSeconds, mean * 1000.0, worst * 1000.0, fps);
    return line;
}

PlaybackFlightInput::PlaybackFlightInput(const Demo& demo, bool timed) : demo_(demo), timed_(timed) {}

FlightInput::Next PlaybackFlightInput::next(Platform& platform, const FlightState& flight,
                                            Keys& keys) {
    // Timed playback alternates: one call applies a frame, the next returns draw for it. drawn_
    // starts true, so the first call applies.
    if (timed_ && !drawn_) {
        drawn_ = true;  // one demo frame per drawn frame, the last one drawn too
        return Next::draw;
    }
    // framesPlayed rises only in frameDone, so each applied frame must be finished before this
    // ends the playback.
    if (sync_.framesPlayed == demo_.frameCount) return Next::end;
    const DemoRun& run = demo_.runs[run_];
    if (timed_) {
        drawn_ = false;
        markTime(platform);
    } else if (run.steps > 0 && !(platform.getTime() > flight.clock)) {
        return Next::draw;  // not due yet: the clock has not reached its first step
    }
    keys = keysFromDemoByte(run.keys);
    stepsLeft_ = run.steps;
    // Move on to the next run once this run's count is used up.
    if (++inRun_ == run.count) {
        ++run_;
        inRun_ = 0;
    }
    return Next::apply;
}

bool PlaybackFlightInput::stepDue(Platform&, const FlightState&) {
    // Exactly run.steps calls return true per frame, whatever the clock says.
    if (stepsLeft_ == 0) return false;
    --stepsLeft_;
    return true;
}

void PlaybackFlightInput::noteOff(uint32_t frame) {
    if (sync_.outOfSyncAt == 0) sync_.outOfSyncAt = frame;
}

void PlaybackFlightInput::frameDone(const FlightState& flight) {
    const uint32_t frame = ++sync_.framesPlayed;
    if (frame % demo_.checkInterval == 0) {
        // Frame 64 at interval 64 compares checks[0]; a frame with no stored check is not
        // compared.
        const size_t check = frame / demo_.checkInterval - 1;
        if (check < demo_.checks.size() && flightCheck(flightRecord(flight)) != demo_.checks[check]) {
            noteOff(frame);
        }
    }
}

void PlaybackFlightInput::markTime(Platform& platform) {
    const double now = platform.getTime();
    // The first call only starts the clock; each later call closes the previous frame, and
    // flightEnded closes the last, giving one time per applied frame.
    if (platform_ != nullptr) timing_.frameSeconds.push_back(now - frameStart_);
    platform_ = &platform;
    frameStart_ = now;
}

void PlaybackFlightInput::flightEnded(const FlightState& flight, FlightEnd how) {
    if (platform_ != nullptr) {
        timing_.frameSeconds.push_back(platform_->getTime() - frameStart_);
        // The total is the sum of the frame times, so nothing before the first applied frame is
        // counted.
        timing_.totalSeconds = 0.0;
        for (double s : timing_.frameSeconds) timing_.totalSeconds += s;
    }
    if (how == FlightEnd::escape) return;  // stopped by the player: the frames so far
    // The demo's end must come exactly where the recorded flight ended: a
    // pick-up after its last frame, or no pick-up and all frames played.
    const bool endsAsRecorded = (how == FlightEnd::missionComplete) ==
                                (demo_.end == DemoEnd::missionComplete);
    if (!endsAsRecorded || sync_.framesPlayed != demo_.frameCount ||
        flightRecord(flight) != demo_.finalState) {
        // At least frame 1, since 0 would read as in sync.
        noteOff(std::max<uint32_t>(sync_.framesPlayed, 1));
    }
}

int runDemoPlayback(Platform& platform, GameState& game, const DemoPlayback& playback,
                    std::ostream& out) {
    if (demoWorldCheck(*game.world) != playback.demo.worldCheck) {
        reportDataFile(playback.path, "recorded in another world (its world check does not match)");
        return 2;
    }
    PlaybackFlightInput input(playback.demo, playback.timed);
    // The library clock counts from the start of playback; watched pacing compares it with the
    // simulated clock.
    platform.setTime(0.0);
    game.sounds->startFlightSounds();
    const FlightEnd end = runFlightPhase(platform, game, input);
    if (playback.timed) out << timingLine(input.timing()) << "\n";
    out << syncLine(input.sync()) << std::endl;
    if (playback.timed) return input.sync().outOfSyncAt == 0 ? 0 : 1;
    if (end == FlightEnd::missionComplete) return runMessageScreens(platform);
    return 0;
}
