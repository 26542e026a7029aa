// Settings: what the player can choose when starting the game, and the one
// table of options that fills them in.
//
// `Settings` is a plain record: one field per option, each starting at the
// default that --help shows. `settingsOptions()` is the table every front
// end reads: the command line (getopt_long, built from the table here), the
// help text, and a config file, which sets fields by the same long names
// through the same row setters. Adding an option is one field here and one
// row in Settings.cpp (plus its line in the man page and the README).
//
// Nothing here prints or exits: parsing returns the text to show and the
// status to exit with, so main decides and the tests can read them.
#pragma once

#include <string>
#include <vector>

struct Settings {
    // --data DIR: read the game's data from DIR; empty means look in the
    // usual places (see DataDir.h).
    std::string dataDir;

    // How the 640 x 480 screen reaches the monitor (platform/Window.h).
    bool fullScreen = true;     // --fullscreen / --window; main sets the program's default
    bool switchMode = false;    // full screen in a 640 x 480 display mode, not scaled
    bool integerScale = false;  // scale by whole multiples only
    bool uncapped = false;      // no vsync and no frame cap
    bool classic = false;       // fixed 640 x 480 window or display mode, swap interval 0
    bool frameRate = false;     // print the frame rate on standard error every second

    // Sound.
    int volume = 50;         // master volume, 0 to 100
    bool mute = false;       // no sound at all (no audio device is opened)
    bool noMusic = false;
    bool noEffects = false;

    bool invertPitch = false;  // Up pitches the nose up

    // Where F12 writes screenshots; empty: the pictures directory.
    std::string screenshotDir;

    // --config FILE: the config file to read instead of the default one.
    std::string configFile;

    // Demos, at most one of the three (DemoRecord.h, DemoPlay.h): record the
    // flight into FILE; play FILE back; play it as fast as it goes and time
    // it (which also lifts the frame cap).
    std::string recordDemo;
    std::string playDemo;
    std::string timeDemo;

    // Actions that end the program before the game starts.
    bool showHelp = false;     // --help
    bool showVersion = false;  // --version
};

// One option. `setField` takes the value text (for a flag, "true" from the
// command line, or any flag word from a config file) and returns an empty
// string when it took it, or the reason it did not ("not a number", ...).
struct OptionRow {
    const char* longName;      // "data": --data on the command line, `data =` in a file
    char shortName;            // 'h' for -h, or 0 for none
    const char* argumentName;  // "DIR" shown in --help; nullptr for a flag
    const char* defaultShown;  // default as --help shows it; nullptr to show none
    const char* help;          // one line for --help
    bool commandLineOnly;      // --help, --version: never read from a config file
    std::string (*setField)(Settings& settings, const std::string& value);
};

// The table, in the order --help lists it.
const std::vector<OptionRow>& settingsOptions();

// The row with this long name, or nullptr.
const OptionRow* findOption(const std::string& longName);

// Reads a flag's word: true/yes/on/1 or false/no/off/0 (any case). Returns
// an empty string when it took it, else the reason.
std::string parseFlag(const std::string& value, bool& flag);

// What the command line asked for.
struct CommandLine {
    // -1: go on and play with the settings. Otherwise exit with this status
    // after printing `out` on standard output and `err` on standard error:
    // 0 after --help or --version, 2 after an unknown option or bad value.
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// Parses argv[1..] into `settings` over getopt_long (which it resets first,
// so it can be called more than once). `program` is the name shown in the
// usage (the base name of argv[0]).
CommandLine parseCommandLine(int argc, char* const argv[], Settings& settings);

// The --help text, listing every option with its default.
std::string helpText(const std::string& program);

// The --version text: "vorlane VERSION" and the licence in one line each.
std::string versionText(const std::string& program);
