/*
 * Holds the one table of options and the parsers built on it. Each row ties a long name, an
 * optional short letter, its argument name, help and a setter. A setter checks the value text,
 * writes one Settings field and returns a reason on refusal. parseCommandLine builds getopt_long's
 * tables from the rows, maps each result back to its row and calls the setter. It turns the first
 * problem into exit status 2 with the help text. helpText lays out the same rows in two columns,
 * and findOption lets a config file reach the same setters by long name.
 */
#include "game/Settings.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>

#include "VersionString.h"  // generated at build time: vorlaneVersionString

namespace {

// Only emptiness is checked; whether the directory exists is left to whoever reads it.
std::string setData(Settings& s, const std::string& value) {
    if (value.empty()) return "needs a directory";
    s.dataDir = value;
    return "";
}

std::string setFullScreen(Settings& s, const std::string& value) {
    return parseFlag(value, s.fullScreen);
}

// Both --fullscreen and --window write fullScreen, so the later one wins. "window = no" in a file
// means full screen.
std::string setWindow(Settings& s, const std::string& value) {
    bool window = false;
    const std::string why = parseFlag(value, window);
    if (why.empty()) s.fullScreen = !window;
    return why;
}

std::string setSwitchMode(Settings& s, const std::string& value) {
    return parseFlag(value, s.switchMode);
}

std::string setIntegerScale(Settings& s, const std::string& value) {
    return parseFlag(value, s.integerScale);
}

std::string setUncapped(Settings& s, const std::string& value) { return parseFlag(value, s.uncapped); }

std::string setClassic(Settings& s, const std::string& value) { return parseFlag(value, s.classic); }

std::string setFrameRate(Settings& s, const std::string& value) {
    return parseFlag(value, s.frameRate);
}

// The three-digit limit keeps stoi from throwing or overflowing. "100" passes, "101" and "1000"
// are refused, and "007" is taken as 7.
std::string setVolume(Settings& s, const std::string& value) {
    // Whole numbers only, written plainly: "50", not "+50", "5e1" or "50%".
    const bool digits = !value.empty() && value.size() <= 3 &&
                        std::all_of(value.begin(), value.end(),
                                    [](unsigned char c) { return std::isdigit(c) != 0; });
    if (!digits || std::stoi(value) > 100) return "not a whole number from 0 to 100: '" + value + "'";
    s.volume = std::stoi(value);
    return "";
}

std::string setMute(Settings& s, const std::string& value) { return parseFlag(value, s.mute); }

std::string setNoMusic(Settings& s, const std::string& value) { return parseFlag(value, s.noMusic); }

std::string setNoEffects(Settings& s, const std::string& value) {
    return parseFlag(value, s.noEffects);
}

std::string setInvertPitch(Settings& s, const std::string& value) {
    return parseFlag(value, s.invertPitch);
}

std::string setScreenshotDir(Settings& s, const std::string& value) {
    if (value.empty()) return "needs a directory";
    s.screenshotDir = value;
    return "";
}

std::string setConfig(Settings& s, const std::string& value) {
    if (value.empty()) return "needs a file";
    s.configFile = value;
    return "";
}

// The demo options exclude each other: one demo file, one way.
std::string setDemo(Settings& s, const std::string& value, std::string& field) {
    if (value.empty()) return "needs a file";
    // A repeat of the same option is allowed and replaces the file, because its own field counts
    // once. With --record a --record b, given is 1 and the limit is 1, so b is taken. With
    // --record a --play b, the limit is 0, so --play is refused.
    const int given = !s.recordDemo.empty() + !s.playDemo.empty() + !s.timeDemo.empty();
    if (given > (field.empty() ? 0 : 1)) return "only one of --record, --play and --timedemo";
    field = value;
    return "";
}

std::string setRecord(Settings& s, const std::string& value) { return setDemo(s, value, s.recordDemo); }

std::string setPlay(Settings& s, const std::string& value) { return setDemo(s, value, s.playDemo); }

std::string setTimeDemo(Settings& s, const std::string& value) {
    const std::string why = setDemo(s, value, s.timeDemo);
    if (why.empty()) s.uncapped = true;  // as fast as it goes
    return why;
}

std::string setHelp(Settings& s, const std::string& value) { return parseFlag(value, s.showHelp); }

std::string setVersion(Settings& s, const std::string& value) {
    return parseFlag(value, s.showVersion);
}

// getopt_long hands back this value plus the row's index for a row with no
// short name, so every row is found from what getopt_long returns.
constexpr int longOnlyBase = 256;

// "  -h, --help" / "      --data DIR", the left column of --help.
std::string optionColumn(const OptionRow& row) {
    // The short form "  -h, " and the six spaces are the same width, so every long name starts in
    // one column. This gives "  -h, --help" and "      --data DIR".
    std::string text = row.shortName ? std::string("  -") + row.shortName + ", " : "      ";
    text += std::string("--") + row.longName;
    if (row.argumentName) text += std::string(" ") + row.argumentName;
    return text;
}

// "/usr/games/x" gives "x"; a null or empty argv[0] gives the game's own name.
std::string baseName(const char* path) {
    if (path == nullptr || *path == '\0') return "vorlane";
    const std::string text = path;
    const size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// The message comes first, then the whole help text, both on standard error; out stays empty.
CommandLine usageError(const std::string& program, const std::string& what) {
    CommandLine result;
    result.exitStatus = 2;
    result.err = program + ": " + what + "\n" + helpText(program);
    return result;
}

}  // namespace

// The function-local static is built once, on first use, so pointers from findOption stay valid
// for the rest of the program. A row's index matters: it fixes the getopt_long value of a row with
// no short letter.
const std::vector<OptionRow>& settingsOptions() {
    // Rows in the order --help lists them. A new option: a field in
    // Settings, a setter above, a row here.
    static const std::vector<OptionRow> rows = {
        {"help", 'h', nullptr, nullptr, "show this help and exit", true, setHelp},
        {"version", 'V', nullptr, nullptr, "show the version and licence and exit", true,
         setVersion},
        {"data", 0, "DIR", "searched, see DATA", "read the game's images, font and sounds from DIR",
         false, setData},
        {"fullscreen", 0, nullptr, "in vorlane",
         "full screen at the desktop's size", false, setFullScreen},
        {"window", 0, nullptr, "in vorlane_windowed", "in a window that can be resized", false,
         setWindow},
        {"switch-mode", 0, nullptr, nullptr,
         "full screen in a 640x480 display mode", false, setSwitchMode},
        {"integer-scale", 0, nullptr, nullptr, "scale by whole multiples of 640x480 only", false,
         setIntegerScale},
        {"uncapped", 0, nullptr, nullptr,
         "no vsync and no frame cap", false, setUncapped},
        {"classic", 0, nullptr, nullptr,
         "fixed 640x480 window or mode, uncapped", false, setClassic},
        {"frame-rate", 0, nullptr, nullptr, "print the frame rate every second",
         false, setFrameRate},
        {"volume", 0, "N", "50", "master volume, 0 to 100", false, setVolume},
        {"mute", 0, nullptr, nullptr, "no sound at all", false, setMute},
        {"no-music", 0, nullptr, nullptr, "no music", false, setNoMusic},
        {"no-effects", 0, nullptr, nullptr, "no sound effects", false, setNoEffects},
        {"invert-pitch", 0, nullptr, nullptr, "Up pitches the nose up", false,
         setInvertPitch},
        {"screenshot-dir", 0, "DIR", "pictures directory", "where F12 writes screenshots", false,
         setScreenshotDir},
        {"config", 0, "FILE", "see FILES", "read settings from FILE", true, setConfig},
        {"record", 0, "FILE", nullptr, "record the flight into the demo FILE", true, setRecord},
        {"play", 0, "FILE", nullptr, "play the demo FILE back, from the start of the flight", true,
         setPlay},
        {"timedemo", 0, "FILE", nullptr, "play the demo FILE as fast as it goes and time it", true,
         setTimeDemo},
    };
    return rows;
}

// Exact, case-sensitive match on the long name. commandLineOnly is not looked at here, so a config
// file reader has to check it itself.
const OptionRow* findOption(const std::string& longName) {
    for (const OptionRow& row : settingsOptions()) {
        if (longName == row.longName) return &row;
    }
    return nullptr;
}

// The word is lowercased first, so "Yes" and "OFF" are taken. On a refusal the flag is left as it
// was, and the message quotes the value as given.
std::string parseFlag(const std::string& value, bool& flag) {
    std::string word = value;
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (word == "true" || word == "yes" || word == "on" || word == "1") {
        flag = true;
    } else if (word == "false" || word == "no" || word == "off" || word == "0") {
        flag = false;
    } else {
        return "not a yes/no value: '" + value + "'";
    }
    return "";
}

// Options are applied in command-line order as they are read, so a later one overrides an earlier
// one. Fields set before the first bad option stay set when it returns.
CommandLine parseCommandLine(int argc, char* const argv[], Settings& settings) {
    const std::string program = baseName(argc > 0 ? argv[0] : nullptr);
    const std::vector<OptionRow>& rows = settingsOptions();

    // The getopt_long tables, built from the rows. A leading ':' makes a
    // missing argument come back as ':' rather than '?'.
    std::string shortOptions = ":";
    std::vector<option> longOptions;
    for (size_t i = 0; i < rows.size(); ++i) {
        const OptionRow& row = rows[i];
        // 256 is above any char value, so this cannot clash with a short letter. The "data" row,
        // at index 2, gets 258.
        const int value = row.shortName ? row.shortName : longOnlyBase + static_cast<int>(i);
        longOptions.push_back({row.longName, row.argumentName ? required_argument : no_argument,
                               nullptr, value});
        if (row.shortName) {
            shortOptions += row.shortName;
            if (row.argumentName) shortOptions += ':';
        }
    }
    // getopt_long finds the end of the long table by this all-zero entry.
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // getopt_long keeps its place in globals: optind 0 starts it afresh.
    optind = 0;
    opterr = 0;  // its messages are made here, with the usage after them
    for (;;) {
        // No index pointer is passed; the row is found again from the returned value.
        const int got = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr);
        if (got == -1) break;
        // The argument just consumed, used only to name it in messages.
        const char* seen = argv[optind - 1];
        if (got == '?') {
            const std::string word = seen;
            if (word.rfind("--", 0) != 0) {
                return usageError(program, std::string("unknown option '-") +
                                               static_cast<char>(optopt) + "'");
            }
            // A known long option given a value it does not take comes back
            // with its value in optopt; an unknown one with 0.
            if (optopt != 0) {
                // Cut at '=' so that "--help=yes" is reported as "--help".
                return usageError(program,
                                  "option '" + word.substr(0, word.find('=')) + "' takes no value");
            }
            return usageError(program, "unknown option '" + word + "'");
        }
        // For example, "--data" as the last argument, with nothing after it.
        if (got == ':') return usageError(program, "option '" + std::string(seen) + "' needs a value");
        // A short letter matches directly. A long-only row matches by its index, taken from the
        // pointer difference against the start of rows.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const OptionRow& r) {
            return r.shortName ? got == r.shortName
                               : got == longOnlyBase + static_cast<int>(&r - rows.data());
        });
        if (row == rows.end()) return usageError(program, "unknown option '" + std::string(seen) + "'");
        // A flag receives "true" from the command line; a row with an argument receives its
        // optarg.
        const std::string why = row->setField(settings, row->argumentName ? optarg : "true");
        if (!why.empty()) {
            // The long name is used even when the short letter was typed.
            return usageError(program, "--" + std::string(row->longName) + ": " + why);
        }
    }
    // getopt_long moves operands after the options, so anything left at optind is a word that is
    // not an option, and the first one is reported.
    if (optind < argc) {
        return usageError(program, "unexpected argument '" + std::string(argv[optind]) + "'");
    }

    CommandLine result;
    // --help is answered ahead of --version when both are given. With neither, exitStatus stays -1
    // and the game goes on.
    if (settings.showHelp) {
        result.exitStatus = 0;
        result.out = helpText(program);
    } else if (settings.showVersion) {
        result.exitStatus = 0;
        result.out = versionText(program);
    }
    return result;
}

std::string helpText(const std::string& program) {
    std::string text = "Usage: " + program + " [OPTION]...\n";
    text += "Fly through a voxel anomaly and collect the three data voxels.\n\nOptions:\n";
    size_t width = 0;
    // The first pass finds the widest left column. Here that is "      --screenshot-dir DIR" at 26
    // characters, so every help text starts at column 28.
    for (const OptionRow& row : settingsOptions()) width = std::max(width, optionColumn(row).size());
    for (const OptionRow& row : settingsOptions()) {
        std::string line = optionColumn(row);
        line.resize(width + 2, ' ');
        line += row.help;
        if (row.defaultShown) {
            // The default on the same line when it fits in 79 columns, else
            // on the next, under the help text.
            const std::string shown = std::string("(default: ") + row.defaultShown + ")";
            // The length check counts the joining space, so the line never passes 79 characters
            // when the default is added to it.
            if (line.size() + 1 + shown.size() <= 79) {
                line += " " + shown;
            } else {
                line += "\n" + std::string(width + 2, ' ') + shown;
            }
        }
        text += line + "\n";
    }
    text +=
        "\nDATA: without --data the game reads the first of these that holds the font\n"
        "file IBMCGA8x8: $VORLANE_DATA; ../share/vorlane beside the program's own\n"
        "directory (an installed game); the source tree's data/ (a program in its\n"
        "build tree); ./data.\n"
        "\nFILES: settings are read from $XDG_CONFIG_HOME/vorlane/vorlane.conf (or\n"
        "~/.config/vorlane/vorlane.conf), or from --config FILE: lines 'name = value'\n"
        "with the long option names, flags as yes or no. The command line wins.\n"
        "\nKEYS: Alt+Enter or F11 toggles full screen; F12 writes a screenshot.\n"
        "\nExit status: 0 after Escape, 1 when the game cannot start, 2 for a bad\n"
        "command line or a demo file that cannot be played; --timedemo: 0 when\n"
        "the demo played in sync, 1 when not.\n";
    return text;
}

std::string versionText(const std::string& program) {
    // vorlaneVersionString comes from the generated header included at the top.
    return program + " " + vorlaneVersionString +
           "\nCode and art under the MIT licence; the font under the GNU GPL, version 2.\n";
}
