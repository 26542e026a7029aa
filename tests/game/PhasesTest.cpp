// The phase sequence driven by scripted keys and clock: reveal and prompt,
// W and Escape from every phase, the alternating message screens, the
// fixed-step catch-up and the camera dump.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "flight/CountedSounds.h"
#include "game/Phases.h"
#include "game/ScriptedPlatform.h"
#include "game/Texts.h"
#include "game/TestGame.h"

namespace {

// Frame times are exact binary fractions so the scripted clock never drifts.
constexpr double frameTime = 0.125;

// A small game: an empty world (casts are quick) unless a test plants a data
// voxel, the real briefing octree.
struct SmallGame : TestGame {
    // The whole world one data voxel (index 2) and the other two already
    // collected: the first flight step ends the mission.
    void lastDataVoxelEverywhere() {
        placeDataVoxel(world, 2, 0.1f, 0.1f, 0.1f);
        mission.collected = {true, true, false};
    }
};

// Worked out by hand from the reveal of 18 characters a second: at frame k
// of a screen (counted from its clock reset) the clock reads k/8 s, so
// 18k/8 = 9k/4 characters are due, truncated; the prompt shows once that
// reaches the text's length + 5.
// Briefing, 241 characters: frame 110 gives 247.5 >= 246, frame 109 245.25.
constexpr int briefingPromptFrame = 110;
// Controls, 115 characters: frame 54 gives 121.5 >= 120, frame 53 119.25.
constexpr int controlsPromptFrame = 54;
// The first flight frame when W is held through both screens.
constexpr int flightStart = briefingPromptFrame + controlsPromptFrame;

// Characters printed at chosen frames of a screen, and its prompt frame.
struct Reveal {
    const ScreenText* screen;
    int promptFrame;
    struct At {
        int frame;
        int count;
    };
    std::vector<At> counts;
};

// The frames 1, 3 and 4 (2.25, 6.75 and 9 characters due) and the two
// frames around the one at which the whole text is due.
const Reveal reveals[] = {
    {&briefingScreen, briefingPromptFrame, {{0, 0}, {1, 2}, {3, 6}, {4, 9}, {107, 240}, {108, 241}, {109, 241}}},
    {&controlsScreen, controlsPromptFrame, {{0, 0}, {1, 2}, {3, 6}, {51, 114}, {52, 115}, {53, 115}}},
    // 215 characters: frame 98 gives 220.5 >= 220, frame 97 218.25.
    {&systemMessageScreen, 98, {{0, 0}, {1, 2}, {4, 9}, {95, 213}, {96, 215}, {97, 215}}},
    // 627 characters: frame 281 gives 632.25 >= 632, frame 280 630.
    {&firstMessageScreen, 281, {{0, 0}, {8, 18}, {278, 625}, {279, 627}, {280, 627}}},
    // 320 characters: frame 145 gives 326.25 >= 325, frame 144 324.
    {&secondMessageScreen, 145, {{0, 0}, {8, 18}, {142, 319}, {143, 320}, {144, 320}}},
};

// Which screen each text print belongs to, in order, collapsing repeats.
std::vector<const char*> screensShown(const std::vector<Event>& events) {
    std::vector<const char*> shown;
    for (const Event& e : events) {
        if (e.what != "print") continue;
        if (shown.empty() || shown.back() != e.text) shown.push_back(e.text);
    }
    return shown;
}

Keys keysWith(bool w, bool escape) {
    Keys k;
    k.w = w;
    k.escape = escape;
    return k;
}

}  // namespace

TEST(Phases, TextsAreTheGamesOwn) {
    const struct {
        const ScreenText& screen;
        int length;
    } table[] = {{briefingScreen, 241}, {controlsScreen, 115}, {systemMessageScreen, 215},
                 {firstMessageScreen, 627}, {secondMessageScreen, 320}};
    for (const auto& row : table) EXPECT_EQ(row.screen.length, row.length);
    const std::string briefing(briefingScreen.text);
    EXPECT_NE(briefing.find("    -->" + std::string(15, '\n') + "Listen"), std::string::npos);
    EXPECT_NE(briefing.find("as you \napproach"), std::string::npos);
    EXPECT_NE(std::string(firstMessageScreen.text).find("*cone*...  It"), std::string::npos);
    EXPECT_EQ(std::string(continuePrompt).size(), 22u);
}

TEST(Phases, HoldingWPassesEachScreenAtItsPrompt) {
    SmallGame game;
    game.lastDataVoxelEverywhere();
    // W held from the start; Escape comes long after the message screens began.
    ScriptedPlatform platform([](int frame) { return keysWith(true, frame >= 2000); }, frameTime);
    EXPECT_EQ(runPhases(platform, game.state), 0);

    // Each screen's reveal grows by 18 characters a second from its clock
    // reset and W ends it in the prompt's first frame, which is not swapped.
    const std::vector<const char*> expectedOrder = {
        briefingScreen.text, controlsScreen.text, systemMessageScreen.text,
        firstMessageScreen.text, secondMessageScreen.text, firstMessageScreen.text};
    const std::vector<const char*> shown = screensShown(platform.events);
    ASSERT_GE(shown.size(), expectedOrder.size());
    EXPECT_TRUE(std::equal(expectedOrder.begin(), expectedOrder.end(), shown.begin()));

    for (const Reveal& reveal : reveals) {
        const ScreenText* screen = reveal.screen;
        int firstFrame = -1, promptAt = -1, lastPrintFrame = -1;
        std::map<int, int> printed;  // frame of the screen -> characters printed
        for (size_t i = 0; i < platform.events.size(); ++i) {
            const Event& e = platform.events[i];
            if (e.what == "print" && e.text == screen->text) {
                if (firstFrame < 0) firstFrame = e.frame;
                if (promptAt >= 0) break;  // the screen's second showing
                lastPrintFrame = e.frame;
                printed[e.frame - firstFrame] = e.count;
            }
            if (e.what == "prompt" && firstFrame >= 0 && promptAt < 0 && e.frame == lastPrintFrame) {
                promptAt = e.frame;
                // The screen ends here: no swap of this frame follows.
                ASSERT_LT(i + 1, platform.events.size());
                EXPECT_NE(platform.events[i + 1].what, "swap") << screen->text;
            }
        }
        EXPECT_EQ(promptAt - firstFrame, reveal.promptFrame) << screen->text;
        for (const Reveal::At& at : reveal.counts) {
            ASSERT_EQ(printed.count(at.frame), 1u) << screen->text << " frame " << at.frame;
            EXPECT_EQ(printed[at.frame], at.count) << screen->text << " frame " << at.frame;
        }
        // The text is printed once in each frame up to the prompt's.
        EXPECT_EQ(printed.size(), static_cast<size_t>(reveal.promptFrame + 1)) << screen->text;
    }
}

TEST(Phases, BriefingShowsItsViewOnlyAfterFiveAndAQuarterSeconds) {
    SmallGame game;
    ScriptedPlatform platform([](int frame) { return keysWith(false, frame >= 60); }, frameTime);
    runPhases(platform, game.state);
    int uploads = 0;
    for (const Event& e : platform.events) {
        if (e.what == "upload") ++uploads;
        if (e.what != "view") continue;
        // The simulated clock runs at most one step ahead of the clock.
        EXPECT_GT(e.time + stepLength, 5.25);
    }
    EXPECT_EQ(uploads, 60);  // frames 0..59: cast and uploaded in each, shown or not
    const int views = static_cast<int>(std::count_if(
        platform.events.begin(), platform.events.end(), [](const Event& e) { return e.what == "view"; }));
    EXPECT_EQ(views, 60 - 42);  // frames 42 (5.25 s) .. 59
}

TEST(Phases, EscapeEndsTheProgramFromEveryPhase) {
    struct Case {
        const char* phase;
        int escapeFrame;  // frame at which Escape goes down and stays down
        bool holdW;       // W held to pass the briefing and the controls screen
    };
    const int briefingEnd = briefingPromptFrame;
    const int controlsEnd = flightStart;
    const Case cases[] = {
        {"briefing", 3, false},
        {"controls", briefingEnd + 3, true},
        {"flight", controlsEnd + 3, true},
    };
    for (const Case& c : cases) {
        SmallGame game;
        game.mission.pingGlow = 7.0f;  // beginMission must reset it on the way
        ScriptedPlatform platform(
            [&c](int frame) { return keysWith(c.holdW, frame >= c.escapeFrame); }, frameTime);
        EXPECT_EQ(runPhases(platform, game.state), 0) << c.phase;
        EXPECT_EQ(platform.frame(), c.escapeFrame) << c.phase << ": no frame after Escape is swapped";

        // After Escape is seen nothing is drawn; the set-ups passed on the
        // way run once each: the clock resets and the flight's start.
        int setTimes = 0;
        for (const Event& e : platform.events) {
            if (e.frame < c.escapeFrame) continue;
            EXPECT_TRUE(e.what == "setTime") << c.phase << " drew " << e.what;
            ++setTimes;
        }
        const int expectedResets = c.phase == std::string("briefing") ? 2
                                   : c.phase == std::string("controls") ? 1 : 0;
        EXPECT_EQ(setTimes, expectedResets) << c.phase;
        EXPECT_TRUE(game.sounds.flightStarted) << c.phase;
        EXPECT_EQ(game.mission.pingGlow, 0.0f) << c.phase;
        // The flight's overlay is drawn in flight frames only.
        for (const Event& e : platform.events) {
            if (e.what == "overlay") {
                EXPECT_EQ(c.phase, std::string("flight"));
            }
        }
    }
}

TEST(Phases, ThirdDataVoxelGoesStraightToTheMessageScreens) {
    SmallGame game;
    game.lastDataVoxelEverywhere();
    const int controlsEnd = flightStart;
    ScriptedPlatform platform(
        [controlsEnd](int frame) { return keysWith(frame < controlsEnd + 1, frame >= controlsEnd + 5); },
        frameTime);
    runPhases(platform, game.state);
    // The first flight frame reads the clock at 0 and runs no step, so it is
    // drawn; the next frame's first step collects the voxel and nothing more
    // of the flight is drawn.
    int overlays = 0;
    for (const Event& e : platform.events) overlays += e.what == "overlay";
    EXPECT_EQ(overlays, 1);
    EXPECT_TRUE(game.mission.collected[2]);
    const std::vector<const char*> shown = screensShown(platform.events);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[2], systemMessageScreen.text);
}

TEST(Phases, EscapeReleasedDuringTheExtraSwapRestartsTheMessages) {
    SmallGame game;
    game.lastDataVoxelEverywhere();
    const int controlsEnd = flightStart;
    const int tap = controlsEnd + 10;  // on the system message screen
    const int hold = tap + 40;         // later: held for good
    ScriptedPlatform platform(
        [=](int frame) {
            Keys k = keysWith(frame <= controlsEnd, frame == tap || frame >= hold);
            return k;
        },
        frameTime);
    EXPECT_EQ(runPhases(platform, game.state), 0);

    // The tap passes through the system and both message screens without
    // drawing (each resets the clock), then the extra swap finds Escape up:
    // the system message starts over, revealed from nothing.
    const std::vector<const char*> shown = screensShown(platform.events);
    ASSERT_EQ(shown.size(), 3u);  // the message screens never printed
    EXPECT_EQ(shown[2], systemMessageScreen.text);
    bool sawRestart = false;
    for (const Event& e : platform.events) {
        if (e.what == "print" && e.frame == tap + 1) {
            EXPECT_EQ(e.count, 0);
            sawRestart = true;
        }
    }
    EXPECT_TRUE(sawRestart);
    // Held Escape: one more swap, then the end.
    EXPECT_EQ(platform.frame(), hold + 1);
}

TEST(Phases, CatchUpRunsOneStepPerElapsedStepWithNoCap) {
    const double h = static_cast<double>(stepLength);
    struct Case {
        double clock;
        int steps;
    };
    const Case cases[] = {{0.0, 0}, {-1.0, 0}, {0.5 * h, 1}, {h, 1}, {1.0, 60}, {10.0, 600}};
    for (const Case& c : cases) {
        double simulated = 0.0;
        int steps = 0;
        catchUp([&] { return c.clock; }, simulated, [&] {
            ++steps;
            simulated += h;
            return false;
        });
        EXPECT_EQ(steps, c.steps) << c.clock;
        EXPECT_GE(simulated, c.clock);
    }
    // A step that reports the end stops the catch-up at once.
    double simulated = 0.0;
    int steps = 0;
    EXPECT_TRUE(catchUp([] { return 1.0; }, simulated, [&] {
        simulated += h;
        return ++steps == 3;
    }));
    EXPECT_EQ(steps, 3);
}

TEST(Phases, CameraDumpOfTheStartFrame) {
    CameraFrame camera;
    CraftState craft;
    beginFlight(camera, craft);
    std::ostringstream out;
    writeCameraDump(out, camera);
    EXPECT_EQ(out.str(),
              "posx: 0.583\nposy: 0.655\nposz: 0.514\n\n\n"
              "viewx: 0\nviewy: 0\nviewz: 1\n\n"
              "upx: 0\nupy: 1\nupz: 0\n\n"
              "rightx: 1\nrighty: 0\nrightz: 0\n\n"
              "-------------------\n");
}

TEST(Phases, PWritesOneDumpPerFlightFrame) {
    SmallGame game;
    const int controlsEnd = flightStart;
    ScriptedPlatform platform(
        [=](int frame) {
            Keys k = keysWith(frame <= controlsEnd, frame >= controlsEnd + 3);
            k.p = frame >= controlsEnd;  // P in the briefing and controls does nothing
            return k;
        },
        frameTime);
    runPhases(platform, game.state);
    const std::string dump = game.out.str();
    size_t dumps = 0;
    for (size_t at = dump.find("posx: 0.583\n"); at != std::string::npos;
         at = dump.find("posx: 0.583\n", at + 1)) {
        ++dumps;
    }
    EXPECT_EQ(dumps, 3u);  // three flight frames before Escape
}

TEST(Phases, BriefingCameraRollsAboutTheLineOfSight) {
    BriefingCamera camera;
    for (int i = 0; i < 157; ++i) stepBriefingCamera(camera);  // about pi/2
    EXPECT_NEAR(camera.right.x, std::cos(1.57), 1e-4);
    EXPECT_NEAR(camera.right.y, std::sin(1.57), 1e-4);
    EXPECT_NEAR(camera.up.x, -std::sin(1.57), 1e-4);
    EXPECT_EQ(camera.right.z, 0.0f);
    EXPECT_EQ(camera.up.z, 0.0f);
    BriefingCamera one;
    stepBriefingCamera(one);
    EXPECT_EQ(one.right.x, static_cast<float>(0.9999500004189004));
    EXPECT_EQ(one.right.y, static_cast<float>(0.009999833110660423));
}
