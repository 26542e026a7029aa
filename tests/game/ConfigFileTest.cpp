// The config file: INI lines to entries and problems with their line
// numbers, entries applied through the option rows, the file's place, and
// the order of defaults, file and command line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/ConfigFile.h"

namespace {

// "name=value@line" for each entry, "!line" for each problem.
std::string summary(const ConfigText& config) {
    std::string text;
    for (const ConfigEntry& e : config.entries) {
        text += (e.section.empty() ? "" : "[" + e.section + "]") + e.name + "=" + e.value + "@" +
                std::to_string(e.line) + " ";
    }
    for (const ConfigProblem& p : config.problems) text += "!" + std::to_string(p.line) + " ";
    return text;
}

// Binary mode keeps line ends as given; the unnamed stream is closed, and its text flushed, at the
// end of its statement, before the path is handed back. The name is appended straight to TempDir's
// result with no separator added.
std::string writeTemp(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Holds the CommandLine that readSettings returns, together with the Settings and warnings it
// fills through its reference arguments.
struct SettingsRun {
    CommandLine line;
    Settings settings;
    std::vector<std::string> warnings;
};

// args is taken by value so "vorlane" can be put in front as argv[0]; argv holds pointers into
// those strings, so args must outlive the readSettings call. The list ends with a null pointer
// that argc does not count, so two arguments give argc 3.
SettingsRun readWith(std::vector<std::string> args, const std::string& defaultConfig) {
    args.insert(args.begin(), "vorlane");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    SettingsRun run;
    run.line = readSettings(static_cast<int>(args.size()), argv.data(), defaultConfig, run.settings,
                            run.warnings);
    return run;
}

}  // namespace

TEST(ConfigFile, LinesGiveEntriesOrProblemsWithTheirNumbers) {
    const std::string longLine = "volume = " + std::string(300, '7');
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"one setting", "volume = 70\n", "volume=70@1 "},
        {"no final line feed", "mute = yes", "mute=yes@1 "},
        {"comments, blanks and the section", "; a\n# b\n\n[vorlane]\nmute = yes\n",
         "[vorlane]mute=yes@5 "},
        {"colon and inline comment", "mute: yes\nvolume = 70 ; loud\n", "mute=yes@1 volume=70@2 "},
        {"carriage returns", "volume = 70\r\nmute = no\r\n", "volume=70@1 mute=no@2 "},
        {"byte-order mark", "\xEF\xBB\xBFvolume = 70\n", "volume=70@1 "},
        {"every wrong line named", "junk\nvolume = 1\n[open\nmore junk\n", "volume=1@2 !1 !3 !4 "},
        {"a long line is refused whole", longLine + "\nmute = yes\n", "mute=yes@2 !1 "},
        {"an indented line would continue a value", "volume = 50\n  80\nmute = yes\n",
         "volume=50@1 mute=yes@3 !2 "},
        {"indented after a section is a setting", "[vorlane]\n  volume = 50\n",
         "[vorlane]volume=50@2 "},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(summary(parseConfigText(c.text)), c.expected) << c.what;
}

// applyConfig starts from the Settings defaults, volume 50 and invert-pitch off, and each refused
// case leaves exactly those. A bad value keeps the earlier good one (10 then loud stays 10), a
// second good value replaces the first (10 then 20 gives 20), and each warning carries the file
// name passed in and the line.
TEST(ConfigFile, EntriesGoThroughTheOptionRows) {
    struct Case {
        const char* text;
        int volume;
        bool invertPitch;
        std::vector<std::string> warnings;
    };
    const std::string at = "vorlane: my.conf:";
    const Case cases[] = {
        {"volume = 70\ninvert-pitch = yes\n", 70, true, {}},
        {"[vorlane]\nvolume = 0\n", 0, false, {}},
        {"volume = 170\n", 50, false, {at + "1: volume: not a whole number from 0 to 100: '170'"}},
        {"volume =\n", 50, false, {at + "1: volume: not a whole number from 0 to 100: ''"}},
        {"volume = 10\nvolume = loud\n", 10, false,
         {at + "2: volume: not a whole number from 0 to 100: 'loud'"}},
        {"volume = 10\nvolume = 20\n", 20, false, {}},
        {"invert-pitch = maybe\n", 50, false, {at + "1: invert-pitch: not a yes/no value: 'maybe'"}},
        {"bogus = 1\nvolume = 30\n", 30, false, {at + "1: unknown setting 'bogus'"}},
        {"help = yes\n", 50, false, {at + "1: 'help' is for the command line only"}},
        {"config = other.conf\n", 50, false, {at + "1: 'config' is for the command line only"}},
        {"[sound]\nvolume = 10\n", 50, false,
         {at + "2: 'volume' in an unknown section [sound] (use [vorlane] or none)"}},
        {"volume\ninvert-pitch = on\nvolume = 9000\n", 50, true,
         {at + "1: not a 'name = value' line",
          at + "3: volume: not a whole number from 0 to 100: '9000'"}},
    };
    for (const Case& c : cases) {
        // A fresh Settings per case, so no case sees another's values.
        Settings settings;
        const std::vector<std::string> warnings = applyConfig(settings, parseConfigText(c.text), "my.conf");
        EXPECT_EQ(settings.volume, c.volume) << c.text;
        EXPECT_EQ(settings.invertPitch, c.invertPitch) << c.text;
        EXPECT_EQ(warnings, c.warnings) << c.text;
    }
}

TEST(ConfigFile, EveryRowBesidesTheCommandLineOnesIsASetting) {
    // Each row's name works in a file with a value its setter takes.
    for (const OptionRow& row : settingsOptions()) {
        // volume only takes a whole number from 0 to 100, so it gets 7; every other row that takes
        // an argument must accept "x", and rows without one get "yes".
        const std::string value = row.argumentName ? (std::string(row.longName) == "volume" ? "7" : "x")
                                                   : "yes";
        Settings settings;
        const auto warnings = applyConfig(
            settings, parseConfigText(std::string(row.longName) + " = " + value + "\n"), "f");
        // Only rows marked command-line-only, such as help and config in the cases above, may draw
        // a warning.
        EXPECT_EQ(warnings.empty(), !row.commandLineOnly) << row.longName;
    }
}

// An absolute first argument is the base directory; a null, empty or relative one falls back to
// .config under the second, and with no usable second the result is empty.
TEST(ConfigFile, DefaultPlaceFollowsTheBaseDirectoryRules) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/x/conf", "/home/p", "/x/conf/vorlane/vorlane.conf"},
        {nullptr, "/home/p", "/home/p/.config/vorlane/vorlane.conf"},
        {"", "/home/p", "/home/p/.config/vorlane/vorlane.conf"},
        {"relative/conf", "/home/p", "/home/p/.config/vorlane/vorlane.conf"},  // ignored
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(defaultConfigPath(c.xdg, c.home), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(ConfigFile, FilesThatCannotBeReadSayWhyOnce) {
    const std::string missing = ::testing::TempDir() + "no-such-vorlane.conf";
    const std::string directory = ::testing::TempDir() + "vorlane-conf-dir";
    // mkdir's result is unchecked: a directory left from an earlier run serves just as well.
    mkdir(directory.c_str(), 0700);
    Settings settings;
    // The third argument says whether the file was named; when it was not, a missing file or an
    // empty path gives no warning.
    EXPECT_TRUE(loadConfigFile(settings, missing, false).empty()) << "a missing default is normal";
    EXPECT_TRUE(loadConfigFile(settings, "", false).empty()) << "no place known";
    struct Case {
        std::string path;
        std::string reason;
    };
    for (const Case& c : {Case{missing, "no such file"}, Case{directory, "is a directory"}}) {
        const auto warnings = loadConfigFile(settings, c.path, true);
        ASSERT_EQ(warnings.size(), 1u) << c.path;
        // rfind from position 0 can only match at the start, so this checks that the warning
        // begins with program, path and reason, and allows more text after them.
        EXPECT_EQ(warnings[0].rfind("vorlane: " + c.path + ": " + c.reason, 0), 0u) << warnings[0];
    }
    // A directory stands in for the default file: said too, it is not normal.
    EXPECT_EQ(loadConfigFile(settings, directory, false).size(), 1u);
    EXPECT_EQ(settings.volume, 50);
}

TEST(ConfigFile, CommandLineWinsOverTheFileWhichWinsOverDefaults) {
    // window = yes turns fullScreen off, which is how the cases tell whether this file was read.
    const std::string file = writeTemp("vorlane-test.conf", "volume = 70\ninvert-pitch = yes\nwindow = yes\n");
    const std::string other = writeTemp("vorlane-other.conf", "volume = 20\n");
    struct Case {
        std::vector<std::string> args;
        std::string defaultConfig;
        int volume;
        bool invertPitch;
        bool fullScreen;
    };
    // Naming another file with --config, in either spelling, replaces the default file rather than
    // adding to it, so invert-pitch stays off in those cases.
    const Case cases[] = {
        {{}, "", 50, false, true},                        // defaults only
        {{}, file, 70, true, false},                      // the default file
        {{"--volume", "30"}, file, 30, true, false},      // the command line wins
        {{"--fullscreen"}, file, 70, true, true},
        {{"--config", other}, file, 20, false, true},     // another file instead
        {{"--config=" + other, "--volume=5"}, file, 5, false, true},
    };
    for (const Case& c : cases) {
        const SettingsRun run = readWith(c.args, c.defaultConfig);
        std::string shown = c.defaultConfig + ":";
        for (const std::string& a : c.args) shown += " " + a;
        // An exit status of -1 means the game goes on to start; --help below gives 0.
        EXPECT_EQ(run.line.exitStatus, -1) << shown;
        EXPECT_TRUE(run.warnings.empty()) << shown;
        EXPECT_EQ(run.settings.volume, c.volume) << shown;
        EXPECT_EQ(run.settings.invertPitch, c.invertPitch) << shown;
        EXPECT_EQ(run.settings.fullScreen, c.fullScreen) << shown;
    }
    // A named file that is not there is a warning; the game still starts.
    const SettingsRun missing = readWith({"--config", "/nonexistent/v.conf"}, file);
    EXPECT_EQ(missing.line.exitStatus, -1);
    ASSERT_EQ(missing.warnings.size(), 1u);
    EXPECT_EQ(missing.settings.volume, 50) << "the default file is not read instead";
    // --help ends before any file is read.
    const SettingsRun help = readWith({"--help"}, "/nonexistent/v.conf");
    EXPECT_EQ(help.line.exitStatus, 0);
    EXPECT_TRUE(help.warnings.empty());
}
