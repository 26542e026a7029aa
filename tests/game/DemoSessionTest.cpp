// The demo options on the command line: one of them at a time, --timedemo
// lifting the frame cap, and a demo to play read before anything starts.
#include <gtest/gtest.h>

#include <vector>

#include "game/DemoSession.h"
#include "game/Settings.h"

namespace {

// The program name goes in first, so the test's rows hold only the options. `args` is taken by
// value, so this insert never touches the caller's table row.
CommandLine parse(std::vector<const char*> args, Settings& settings) {
    args.insert(args.begin(), "vorlane");
    return parseCommandLine(static_cast<int>(args.size()), const_cast<char* const*>(args.data()),
                            settings);
}

}  // namespace

TEST(DemoSession, OneDemoOptionAtATime) {
    const struct {
        std::vector<const char*> args;
        // -1 means the options were accepted. 2 is the status every rejected row expects.
        int status;  // -1: accepted
    } table[] = {
        {{"--record", "a.demo"}, -1},
        {{"--play", "a.demo"}, -1},
        {{"--timedemo", "a.demo"}, -1},
        {{"--play", "a.demo", "--play", "b.demo"}, -1},  // the last one given
        {{"--record", "a.demo", "--play", "b.demo"}, 2},
        {{"--play", "a.demo", "--timedemo", "b.demo"}, 2},
        {{"--timedemo", "a.demo", "--record", "b.demo"}, 2},
        {{"--play"}, 2},
        {{"--record="}, 2},
    };
    // Each row gets a fresh Settings, so options from one row cannot carry into the next.
    for (const auto& row : table) {
        Settings settings;
        const CommandLine result = parse(row.args, settings);
        EXPECT_EQ(result.exitStatus, row.status) << row.args[0] << " ... " << result.err;
        // Only the two-option rows that fail are option conflicts. The single "--play" row is
        // missing its path and "--record=" has an empty value, so their error text is not checked.
        // The four-argument "--play" twice row is accepted, and the status test keeps it out.
        if (row.status == 2 && row.args.size() == 4) {
            EXPECT_NE(result.err.find("only one of --record, --play and --timedemo"), std::string::npos);
        }
    }
}

// Only --timedemo lifts the frame cap; --play of the same file leaves it on.
TEST(DemoSession, TimedemoRunsUncapped) {
    Settings settings;
    ASSERT_EQ(parse({"--timedemo", "a.demo"}, settings).exitStatus, -1);
    EXPECT_EQ(settings.timeDemo, "a.demo");
    EXPECT_TRUE(settings.uncapped);
    Settings watched;
    ASSERT_EQ(parse({"--play", "a.demo"}, watched).exitStatus, -1);
    EXPECT_FALSE(watched.uncapped);
}

// The path is relative to the working directory. The committed crash demo ends with Escape, and
// reading it happens here, before any phase starts.
TEST(DemoSession, ADemoToPlayIsReadFirst) {
    Settings settings;
    settings.timeDemo = "demos/crash.demo";
    DemoSession session;
    ASSERT_TRUE(prepareDemoSession(settings, session));
    EXPECT_TRUE(session.playing);
    EXPECT_TRUE(session.playback.timed);
    EXPECT_EQ(session.playback.demo.end, DemoEnd::escape);

    // A missing demo file gives false and exactly one line on standard error.
    Settings missing;
    missing.playDemo = "no-such.demo";
    DemoSession none;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(prepareDemoSession(missing, none));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "vorlane: no-such.demo: no such file\n");

    // Recording reads nothing: it just keeps the path and leaves playing false.
    Settings recording;
    recording.recordDemo = "out.demo";
    DemoSession record;
    EXPECT_TRUE(prepareDemoSession(recording, record));
    EXPECT_FALSE(record.playing);
    EXPECT_EQ(record.recordPath, "out.demo");
}
