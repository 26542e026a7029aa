// The command line: a table of argument lists and what each gives, the
// settings or the exit status and message; the help lists every row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Settings.h"

namespace {

struct Parsed {
    CommandLine line;
    Settings settings;
};

Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/games/vorlane");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Parsed p;
    p.line = parseCommandLine(static_cast<int>(args.size()), argv.data(), p.settings);
    return p;
}

}  // namespace

TEST(Settings, CommandLines) {
    struct Case {
        std::vector<std::string> args;
        int exitStatus;        // -1: play
        std::string dataDir;   // when playing
        std::string outHas;    // text standard output must hold
        std::string errHas;    // text standard error must hold
    };
    const Case cases[] = {
        {{}, -1, "", "", ""},
        {{"--data", "/opt/v"}, -1, "/opt/v", "", ""},
        {{"--data=/opt/v"}, -1, "/opt/v", "", ""},
        {{"--da", "rel/dir"}, -1, "rel/dir", "", ""},  // unambiguous prefix
        {{"--data", "a", "--data", "b"}, -1, "b", "", ""},  // the last one wins
        {{"--help"}, 0, "", "Usage: vorlane [OPTION]...", ""},
        {{"-h"}, 0, "", "--data DIR", ""},
        {{"--version"}, 0, "", "vorlane 1.0.0", ""},
        {{"-V"}, 0, "", "MIT", ""},
        {{"--help", "--version"}, 0, "", "Usage:", ""},
        {{"--bogus"}, 2, "", "", "vorlane: unknown option '--bogus'\nUsage: vorlane"},
        {{"-x"}, 2, "", "", "unknown option '-x'"},
        {{"--data"}, 2, "", "", "option '--data' needs a value"},
        {{"--data="}, 2, "", "", "--data: needs a directory"},
        {{"--help=yes"}, 2, "", "", "option '--help' takes no value"},
        {{"stray"}, 2, "", "", "unexpected argument 'stray'"},
        {{"--data", "d", "stray"}, 2, "", "", "unexpected argument 'stray'"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.line.exitStatus, c.exitStatus) << shown;
        if (c.exitStatus == -1) {
            EXPECT_EQ(p.settings.dataDir, c.dataDir) << shown;
        }
        EXPECT_NE(p.line.out.find(c.outHas), std::string::npos) << shown << "\n" << p.line.out;
        EXPECT_NE(p.line.err.find(c.errHas), std::string::npos) << shown << "\n" << p.line.err;
        // Help and version go to standard output alone, errors to standard
        // error alone, and a game that plays prints nothing here.
        EXPECT_EQ(p.line.out.empty(), c.exitStatus != 0) << shown;
        EXPECT_EQ(p.line.err.empty(), c.exitStatus != 2) << shown;
    }
}

TEST(Settings, ParsingTwiceStartsAfresh) {
    // getopt_long keeps its place between calls; a second parse (the config
    // file's turn, or the next test) must not start where the last stopped.
    EXPECT_EQ(parse({"--bogus"}).line.exitStatus, 2);
    EXPECT_EQ(parse({"--data", "x"}).settings.dataDir, "x");
    EXPECT_EQ(parse({"--data", "y"}).settings.dataDir, "y");
}

TEST(Settings, HelpListsEveryOptionWithItsDefault) {
    const std::string help = helpText("vorlane");
    for (const OptionRow& row : settingsOptions()) {
        const std::string name = std::string("--") + row.longName;
        EXPECT_NE(help.find(name), std::string::npos) << name;
        if (row.defaultShown) {
            EXPECT_NE(help.find(std::string("(default: ") + row.defaultShown + ")"),
                      std::string::npos)
                << name;
        }
    }
}

TEST(Settings, RowsSetTheirFieldFromText) {
    // What a config file does: find a row by name and hand it the text.
    Settings s;
    ASSERT_NE(findOption("data"), nullptr);
    EXPECT_EQ(findOption("data")->setField(s, "/srv/data"), "");
    EXPECT_EQ(s.dataDir, "/srv/data");
    EXPECT_NE(findOption("data")->setField(s, ""), "");
    EXPECT_EQ(findOption("nonesuch"), nullptr);
    EXPECT_TRUE(findOption("help")->commandLineOnly);
    EXPECT_FALSE(findOption("data")->commandLineOnly);
}

TEST(Settings, FlagWords) {
    struct Case {
        const char* word;
        bool taken;
        bool value;
    };
    const Case cases[] = {{"true", true, true}, {"YES", true, true},  {"on", true, true},
                          {"1", true, true},    {"false", true, false}, {"No", true, false},
                          {"off", true, false}, {"0", true, false},   {"", false, false},
                          {"2", false, false},  {"maybe", false, false}};
    for (const Case& c : cases) {
        bool flag = !c.value;
        const std::string why = parseFlag(c.word, flag);
        EXPECT_EQ(why.empty(), c.taken) << c.word;
        if (c.taken) {
            EXPECT_EQ(flag, c.value) << c.word;
        }
    }
}
