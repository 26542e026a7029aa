// Demos recorded and played back through the flight phase on the scripted
// platform: the played flight ends in the recorded state to the bit (random
// keys, the committed demos), a changed frame is found at the next state
// check, Escape, a stop signal, a world mismatch and a write failure each end
// the way they should, and the timed playback prints its figures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <algorithm>
#include <random>
#include <sstream>

#include "flight/CountedSounds.h"
#include "game/DemoPlay.h"
#include "game/DemoRecord.h"
#include "game/Phases.h"
#include "game/ScriptedPlatform.h"
#include "game/TestGame.h"
#include "game/Texts.h"
#include "world/MTRand.h"
#include "world/WorldGrowth.h"

namespace {

const Octree& grownWorld() {
    static const Octree* world = [] {
        auto* tree = new Octree();  // kept for the run
        mtRand.seed(worldSeed);
        growWorld(*tree);
        return tree;
    }();
    return *world;
}

// A game on a fresh copy of the grown world, as start-up leaves it.
struct DemoGame : TestGame {
    DemoGame() : TestGame(grownWorld()) {}
};

// Passes another input through and keeps the flight's state at its end.
struct FinalState : FlightInput {
    FlightInput& inner;
    FlightRecord record{};
    explicit FinalState(FlightInput& in) : inner(in) {}
    Next next(Platform& p, const FlightState& f, Keys& k) override { return inner.next(p, f, k); }
    bool stepDue(Platform& p, const FlightState& f) override { return inner.stepDue(p, f); }
    void frameDone(const FlightState& f) override { inner.frameDone(f); }
    void flightEnded(const FlightState& f, FlightEnd how) override {
        record = flightRecord(f);
        inner.flightEnded(f, how);
    }
};

bool sameWorld(const Octree& a, const Octree& b) {
    return a.nodes == b.nodes && a.colours.size() == b.colours.size() &&
           std::memcmp(a.colours.data(), b.colours.data(), a.colours.size() * sizeof(VoxelColor)) == 0;
}

std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "vorlane-" + std::to_string(getpid()) + "-" + name;
}

// Random flying: keys held for a few frames at a time, mostly with thrust,
// P now and then; Escape after `escapeAt` frames.
std::function<Keys(int)> randomKeys(unsigned seed, int escapeAt) {
    auto script = std::make_shared<std::vector<Keys>>();
    std::mt19937 random(seed);
    while (static_cast<int>(script->size()) < escapeAt) {
        Keys k;
        k.w = random() % 8 != 0;
        k.s = random() % 8 == 0;
        k.left = random() % 6 == 0;
        k.right = random() % 6 == 0;
        k.up = random() % 6 == 0;
        k.down = random() % 6 == 0;
        k.p = random() % 40 == 0;
        const int hold = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < hold; ++i) script->push_back(k);
    }
    return [script, escapeAt](int frame) {
        if (frame >= escapeAt) {
            Keys escape;
            escape.escape = true;
            return escape;
        }
        return (*script)[frame];
    };
}

// Uneven frames: 0 to 3 steps' worth of clock, never a whole multiple.
double unevenFrame(int frame) { return 0.0047 + 0.0123 * (frame * 7 % 5); }

Keys noKeys(int) { return Keys{}; }

// Records the flight phase on `game` with the script; returns the demo read
// back from its file.
Demo recordFlight(DemoGame& game, ScriptedPlatform& platform, const std::string& name,
                  FlightRecord* final = nullptr) {
    const std::string path = tempPath(name);
    RecordingFlightInput recorder(path, demoWorldCheck(game.world));
    FinalState spy(recorder);
    game.sounds.startFlightSounds();
    platform.setTime(0.0);
    runFlightPhase(platform, game.state, spy);
    EXPECT_TRUE(recorder.written());
    if (final) *final = spy.record;
    Demo demo;
    EXPECT_TRUE(readDemoFile(path, demo));
    std::remove(path.c_str());
    return demo;
}

struct Played {
    FlightEnd end;
    DemoSync sync;
    FlightRecord final;
};

Played playFlight(DemoGame& game, ScriptedPlatform& platform, const Demo& demo, bool timed) {
    PlaybackFlightInput playback(demo, timed);
    FinalState spy(playback);
    game.sounds.startFlightSounds();
    platform.setTime(0.0);
    const FlightEnd end = runFlightPhase(platform, game.state, spy);
    return {end, playback.sync(), spy.record};
}

// The demo's frames one by one, and a demo made again from them.
std::vector<DemoRun> framesOf(const Demo& demo) {
    std::vector<DemoRun> frames;
    for (const DemoRun& run : demo.runs) frames.insert(frames.end(), run.count, DemoRun{run.keys, run.steps, 1});
    return frames;
}

Demo withFrames(const Demo& demo, const std::vector<DemoRun>& frames) {
    Demo changed = demo;
    changed.runs.clear();
    changed.frameCount = 0;
    for (const DemoRun& f : frames) appendDemoFrame(changed, f.keys, f.steps);
    return changed;
}

}  // namespace

TEST(DemoPlayback, RandomKeysPlayBackToTheBit) {
    DemoGame recording;
    ScriptedPlatform recordingPlatform(randomKeys(4, 3000), 0.0);
    recordingPlatform.frameSeconds = unevenFrame;
    FlightRecord recorded;
    const Demo demo = recordFlight(recording, recordingPlatform, "random.demo", &recorded);
    // The script flies into voxels hard enough to knock some out, so the
    // world changes on the way and must change the same way again.
    ASSERT_GT(recording.sounds.plays[soundBam], 0);
    ASSERT_GT(recording.out.str().size(), 0u);  // P was held now and then
    EXPECT_EQ(demo.frameCount, 3000u);
    EXPECT_EQ(demo.end, DemoEnd::escape);
    EXPECT_EQ(demo.finalState, recorded);

    // Played on a fresh world with another clock: several demo frames per
    // drawn frame.
    DemoGame played;
    ScriptedPlatform playingPlatform(noKeys, 0.05);
    const Played result = playFlight(played, playingPlatform, demo, false);
    EXPECT_EQ(result.end, FlightEnd::inputEnded);
    EXPECT_EQ(result.sync.framesPlayed, 3000u);
    EXPECT_EQ(syncLine(result.sync), "demo: in sync");
    EXPECT_EQ(result.final, recorded);
    EXPECT_TRUE(sameWorld(played.world, recording.world));
    EXPECT_FALSE(sameWorld(played.world, grownWorld()));
    EXPECT_EQ(played.out.str(), recording.out.str());  // the same camera dumps
    EXPECT_EQ(played.sounds.plays, recording.sounds.plays);
}

TEST(DemoPlayback, CommittedDemosPlayInSync) {
    const struct {
        const char* path;
        FlightEnd end;
        bool knocksOut;
    } table[] = {{"demos/mission.demo", FlightEnd::missionComplete, false},
                 {"demos/crash.demo", FlightEnd::inputEnded, true}};
    for (const auto& row : table) {
        Demo demo;
        ASSERT_TRUE(readDemoFile(row.path, demo)) << row.path;
        DemoGame game;
        EXPECT_EQ(demoWorldCheck(game.world), demo.worldCheck) << row.path;
        ScriptedPlatform platform(noKeys, 0.1);
        const Played result = playFlight(game, platform, demo, false);
        EXPECT_EQ(result.end, row.end) << row.path;
        EXPECT_EQ(syncLine(result.sync), "demo: in sync") << row.path;
        EXPECT_EQ(result.final, demo.finalState) << row.path;
        EXPECT_EQ(game.sounds.plays[soundBam] > 0, row.knocksOut) << row.path;
        if (row.end == FlightEnd::missionComplete) {
            EXPECT_EQ(game.mission.collected, (std::array<bool, 3>{true, true, true}));
        }
    }
}

TEST(DemoPlayback, ACompletedMissionGoesOnToTheMessageScreens) {
    Demo demo;
    ASSERT_TRUE(readDemoFile("demos/mission.demo", demo));
    DemoGame game;
    ScriptedPlatform* seen = nullptr;
    // Escape once the system message has been shown, not before.
    ScriptedPlatform platform(
        [&seen](int) {
            Keys k;
            if (seen) {
                for (const Event& e : seen->events) k.escape |= e.text == systemMessageScreen.text;
            }
            return k;
        },
        0.25);
    seen = &platform;
    std::ostringstream out;
    const DemoPlayback playback{"mission.demo", demo, false};
    EXPECT_EQ(runDemoPlayback(platform, game.state, playback, out), 0);
    EXPECT_EQ(out.str(), "demo: in sync\n");
    bool shown = false;
    for (const Event& e : platform.events) shown |= e.text == systemMessageScreen.text;
    EXPECT_TRUE(shown);
}

TEST(DemoPlayback, AChangedFrameIsFoundAtTheNextStateCheck) {
    DemoGame recording;
    ScriptedPlatform recordingPlatform(randomKeys(5, 700), 0.0);
    recordingPlatform.frameSeconds = unevenFrame;
    const Demo demo = recordFlight(recording, recordingPlatform, "changed.demo");
    ASSERT_EQ(demo.checkInterval, 64);
    const std::vector<DemoRun> frames = framesOf(demo);
    const struct {
        size_t from;  // the first frame (from 0) with steps at or after this is changed
        bool thrust;  // change the thrust keys (else roll)
    } table[] = {{100, true}, {127, false}, {300, true}, {640, false}};
    for (const auto& row : table) {
        std::vector<DemoRun> changed = frames;
        size_t at = row.from;
        while (changed[at].steps == 0) ++at;
        changed[at].keys ^= row.thrust ? 3 : 8;  // W and S swapped / Left toggled
        // Frames are counted from 1; the checks come after every 64th, and
        // the final state after the last (700).
        const uint32_t expected = std::min<uint32_t>(static_cast<uint32_t>((at + 1 + 63) / 64 * 64), 700);
        DemoGame game;
        ScriptedPlatform platform(noKeys, 0.25);  // many demo frames per drawn frame
        const Played result = playFlight(game, platform, withFrames(demo, changed), false);
        EXPECT_EQ(result.sync.outOfSyncAt, expected) << "frame " << at + 1;
    }
}

TEST(DemoPlayback, AnEndThatComesElsewhereIsOutOfSync) {
    DemoGame recording;
    ScriptedPlatform recordingPlatform(randomKeys(3, 100), 0.0);
    recordingPlatform.frameSeconds = unevenFrame;
    const Demo demo = recordFlight(recording, recordingPlatform, "ends.demo");
    // A final state off by one bit, and a claimed pick-up that never comes:
    // both are seen at the last frame (100), after the last check (64).
    Demo offFinal = demo;
    offFinal.finalState[20] ^= 1;
    Demo claimsPickUp = demo;
    claimsPickUp.end = DemoEnd::missionComplete;
    for (const Demo* d : {&offFinal, &claimsPickUp}) {
        DemoGame game;
        ScriptedPlatform platform(noKeys, 0.125);
        EXPECT_EQ(syncLine(playFlight(game, platform, *d, true).sync), "demo: out of sync at frame 100");
    }
}

TEST(DemoPlayback, EscapeEndsAPlaybackWithTheFramesSoFar) {
    DemoGame recording;
    ScriptedPlatform recordingPlatform(randomKeys(9, 400), 1.0 / 60.0);
    const Demo demo = recordFlight(recording, recordingPlatform, "escape.demo");
    DemoGame game;
    // Timed, one demo frame per drawn frame: Escape at the head of frame 150.
    ScriptedPlatform platform([](int frame) { Keys k; k.escape = frame >= 150; return k; }, 0.125);
    std::ostringstream out;
    const DemoPlayback playback{"escape.demo", demo, true};
    EXPECT_EQ(runDemoPlayback(platform, game.state, playback, out), 0);
    EXPECT_NE(out.str().find("timedemo: 150 frames"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("demo: in sync\n"), std::string::npos);
}

TEST(DemoPlayback, TimedPlaybackPrintsItsFigures) {
    DemoGame recording;
    ScriptedPlatform recordingPlatform(randomKeys(4, 80), 0.0);
    recordingPlatform.frameSeconds = unevenFrame;
    const Demo demo = recordFlight(recording, recordingPlatform, "timed.demo");
    DemoGame game;
    ScriptedPlatform platform(noKeys, 0.125);  // every frame takes 1/8 s
    std::ostringstream out;
    EXPECT_EQ(runDemoPlayback(platform, game.state, {"timed.demo", demo, true}, out), 0);
    EXPECT_EQ(out.str(),
              "timedemo: 80 frames in 10.00 s: mean 125.00 ms, worst 125.00 ms, 8.0 fps\n"
              "demo: in sync\n");
    // Every frame cast, uploaded and drawn: 80 swaps.
    EXPECT_EQ(platform.frame(), 80);

    // Out of sync: exit status 1.
    Demo off = demo;
    off.finalState[0] ^= 1;
    DemoGame again;
    ScriptedPlatform platform2(noKeys, 0.125);
    std::ostringstream out2;
    EXPECT_EQ(runDemoPlayback(platform2, again.state, {"timed.demo", off, true}, out2), 1);
    EXPECT_NE(out2.str().find("demo: out of sync at frame 80"), std::string::npos);
}

TEST(DemoPlayback, ADemoOfAnotherWorldIsRefused) {
    Demo demo;
    ASSERT_TRUE(readDemoFile("demos/crash.demo", demo));
    demo.worldCheck ^= 1;
    DemoGame game;
    ScriptedPlatform platform(noKeys, 0.125);
    std::ostringstream out;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runDemoPlayback(platform, game.state, {"other.demo", demo, false}, out), 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "vorlane: other.demo: recorded in another world (its world check does not match)\n");
    EXPECT_EQ(platform.frame(), 0);  // nothing played
    EXPECT_EQ(out.str(), "");
}

TEST(DemoPlayback, AStopSignalFinishesTheRecording) {
    DemoGame recording;
    // SIGTERM arrives during frame 200's swap; the frame loop sees it next.
    ScriptedPlatform platform(
        [](int frame) {
            if (frame == 200) std::raise(SIGTERM);
            Keys k;
            k.w = true;
            return k;
        },
        1.0 / 60.0);
    FlightRecord final;
    const Demo demo = recordFlight(recording, platform, "signal.demo", &final);
    EXPECT_EQ(stopSignalCaught(), SIGTERM);
    EXPECT_EQ(demo.end, DemoEnd::interrupted);
    EXPECT_EQ(demo.frameCount, 200u);
    // The game's own action for the signal is back.
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    // And the demo plays back whole.
    DemoGame game;
    ScriptedPlatform playing(noKeys, 0.05);
    const Played result = playFlight(game, playing, demo, false);
    EXPECT_EQ(syncLine(result.sync), "demo: in sync");
    EXPECT_EQ(result.final, final);
}

TEST(DemoPlayback, AFailedWriteIsOneLineAndTheGameGoesOn) {
    DemoGame game;
    ScriptedPlatform platform([](int frame) { Keys k; k.escape = frame >= 10; return k; }, 0.125);
    RecordingFlightInput recorder("/nonexistent-dir/x.demo", demoWorldCheck(game.world));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runFlightPhase(platform, game.state, recorder), FlightEnd::escape);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "vorlane: /nonexistent-dir/x.demo: cannot write the demo: No such file or directory\n");
    EXPECT_FALSE(recorder.written());
}

TEST(DemoPlayback, ARecordingStartsWithTheFlightsFirstFrame) {
    DemoGame game;
    // W held from the start passes the briefing and controls screens at
    // their prompts; Escape ends the flight at frame 400.
    ScriptedPlatform platform([](int frame) { Keys k; k.w = true; k.escape = frame >= 400; return k; },
                              0.125);
    const std::string path = tempPath("phases.demo");
    RecordingFlightInput recorder(path, demoWorldCheck(game.world));
    EXPECT_EQ(runPhases(platform, game.state, recorder), 0);
    // One recorded frame per drawn flight frame (each draws the overlay).
    int flightFrames = 0;
    for (const Event& e : platform.events) flightFrames += e.what == "overlay";
    ASSERT_GT(flightFrames, 0);
    EXPECT_EQ(recorder.demo().frameCount, static_cast<uint32_t>(flightFrames));
    EXPECT_EQ(recorder.demo().runs.front().keys, 1);  // W, from the first frame
    std::remove(path.c_str());
}
