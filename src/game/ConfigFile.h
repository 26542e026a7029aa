// ConfigFile: the player's settings file, and how it joins the command line.
//
// The file is INI style, read with inih: `name = value` lines (or
// `name: value`), comments starting with ';' or '#', an optional [vorlane]
// section. Its names are the long option names (`volume = 70` as
// --volume 70; a flag takes yes/no, true/false, on/off, 1/0) and each line
// goes through the same row of the option table as the command line does.
//
// Default place: $XDG_CONFIG_HOME/vorlane/vorlane.conf, else
// ~/.config/vorlane/vorlane.conf; a missing default file is normal and says
// nothing. --config FILE reads another, which must be there.
//
// A bad line never stops the game: a line that is not `name = value`, an
// unknown name, a bad value, a name kept for the command line or an
// indented line (which inih would read as a continued value) gives one
// warning naming the file and line, "vorlane: FILE:LINE: REASON", and
// leaves that setting as it was (its default, or what an earlier line set).
// Command-line options are applied after the file, so they win.
#pragma once

#include <string>
#include <vector>

#include "game/Settings.h"

// Largest config file read, bytes.
constexpr unsigned maxConfigFileBytes = 64 * 1024;

// One `name = value` line as read, whitespace and inline comments stripped.
struct ConfigEntry {
    std::string section;  // "" before any [section]
    std::string name;
    std::string value;
    int line = 0;  // 1-based
};

// A line that gave no entry because it is wrong.
struct ConfigProblem {
    int line = 0;
    std::string reason;
};

struct ConfigText {
    std::vector<ConfigEntry> entries;    // in file order
    std::vector<ConfigProblem> problems;  // in file order
};

// Parses the text of a config file (no settings are touched).
ConfigText parseConfigText(const std::string& text);

// Applies the entries through the option rows, in file order (a later line
// wins over an earlier one). Returns the warnings for the problems and the
// entries not taken, in line order, each "vorlane: FILE:LINE: REASON" with
// `fileName` as FILE.
std::vector<std::string> applyConfig(Settings& settings, const ConfigText& config,
                                     const std::string& fileName);

// Where the config file is by default: XDG_CONFIG_HOME (when set to an
// absolute path) or HOME's .config, then vorlane/vorlane.conf; empty when
// neither is known. Arguments are the environment's values, or null.
std::string defaultConfigPath(const char* xdgConfigHome, const char* home);

// Reads `path` and applies it to `settings`; returns the warnings (one line
// each, as applyConfig). A file that cannot be read gives one warning with
// the reason, except a default file that does not exist (`mustExist` false),
// which gives none.
std::vector<std::string> loadConfigFile(Settings& settings, const std::string& path,
                                        bool mustExist);

// The whole of it, in order: `settings` holds the program's defaults; the
// command line is read once for --config (and --help, --version or a
// mistake, which end here), then the config file (--config FILE, else
// `defaultConfig`) is applied, then the command line again, so it wins.
// The file's warnings go to `warnings`.
CommandLine readSettings(int argc, char* const argv[], const std::string& defaultConfig,
                         Settings& settings, std::vector<std::string>& warnings);
