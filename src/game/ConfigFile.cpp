#include "game/ConfigFile.h"

#include <ini.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "game/DataFile.h"

namespace {

// The one section the game's names may sit in besides the top of the file.
constexpr const char* gameSection = "vorlane";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// A whole line of the file, and what parsing it gave.
struct LineState {
    std::string text;      // without its line feed
    bool gaveEntry = false;
    bool tooLong = false;
};

// Feeds inih one physical line per call (so inih's line count is ours) and
// collects the entries. inih hands the handler no line number in Debian's
// build: the reader's count is the line being parsed when the handler runs.
struct Reading {
    const std::string* text = nullptr;
    size_t pos = 0;
    std::vector<LineState> lines;
    // A [section] line has come since the last entry: inih forgets the last
    // name there, so an indented line after it starts an entry of its own.
    bool sectionSinceEntry = true;
    ConfigText result;
};

char* readLine(char* out, int size, void* stream) {
    Reading& r = *static_cast<Reading*>(stream);
    if (r.pos >= r.text->size()) return nullptr;
    size_t end = r.text->find('\n', r.pos);
    if (end == std::string::npos) end = r.text->size();
    LineState line;
    line.text = r.text->substr(r.pos, end - r.pos);
    r.pos = end + 1;
    // The line, its line feed and the terminating zero must fit inih's
    // buffer; a longer line reaches inih as a blank one.
    line.tooLong = line.text.size() + 2 > static_cast<size_t>(size);
    const std::string fed = line.tooLong ? "\n" : line.text + "\n";
    std::memcpy(out, fed.c_str(), fed.size() + 1);

    const size_t first = line.text.find_first_not_of(" \t\r\f\v");
    if (first != std::string::npos && line.text[first] == '[' &&
        line.text.find(']', first) != std::string::npos) {
        r.sectionSinceEntry = true;
    }
    r.lines.push_back(std::move(line));
    return out;
}

int takeEntry(void* user, const char* section, const char* name, const char* value) {
    Reading& r = *static_cast<Reading*>(user);
    LineState& line = r.lines.back();
    const int number = static_cast<int>(r.lines.size());
    line.gaveEntry = true;
    const bool indented = !line.text.empty() && isBlank(line.text[0]);
    const bool continues = indented && !r.sectionSinceEntry && !r.result.entries.empty() &&
                           r.result.entries.back().name == name;
    if (continues) {
        // inih's multi-line value: no setting of this game spans lines.
        r.result.problems.push_back(
            {number, std::string("indented line continues the value of '") + name +
                         "'; write one 'name = value' per line"});
        return 1;
    }
    r.sectionSinceEntry = false;
    r.result.entries.push_back({section, name, value ? value : "", number});
    return 1;
}

int ignoreEntry(void*, const char*, const char*, const char*) { return 1; }

std::string location(const std::string& fileName, int line) {
    return "vorlane: " + fileName + ":" + std::to_string(line) + ": ";
}

}  // namespace

ConfigText parseConfigText(const std::string& text) {
    Reading reading;
    reading.text = &text;
    ini_parse_stream(readLine, &reading, takeEntry, &reading);

    // A line that gave no entry is a comment, a blank, a [section] or a
    // mistake; inih tells which when it reads the line by itself. (Its own
    // return value names only the first wrong line.)
    for (size_t i = 0; i < reading.lines.size(); ++i) {
        const LineState& line = reading.lines[i];
        const int number = static_cast<int>(i + 1);
        if (line.tooLong) {
            reading.result.problems.push_back(
                {number, "line too long (more than " + std::to_string(ini_max_line - 2) +
                             " characters)"});
        } else if (!line.gaveEntry && ini_parse_string(line.text.c_str(), ignoreEntry, nullptr) != 0) {
            reading.result.problems.push_back({number, "not a 'name = value' line"});
        }
    }
    std::stable_sort(reading.result.problems.begin(), reading.result.problems.end(),
                     [](const ConfigProblem& a, const ConfigProblem& b) { return a.line < b.line; });
    return reading.result;
}

std::vector<std::string> applyConfig(Settings& settings, const ConfigText& config,
                                     const std::string& fileName) {
    std::vector<ConfigProblem> notTaken = config.problems;
    for (const ConfigEntry& entry : config.entries) {
        if (!entry.section.empty() && entry.section != gameSection) {
            notTaken.push_back({entry.line, "'" + entry.name + "' in an unknown section [" +
                                                entry.section + "] (use [vorlane] or none)"});
            continue;
        }
        const OptionRow* row = findOption(entry.name);
        if (row == nullptr) {
            notTaken.push_back({entry.line, "unknown setting '" + entry.name + "'"});
            continue;
        }
        if (row->commandLineOnly) {
            notTaken.push_back(
                {entry.line, "'" + entry.name + "' is for the command line only"});
            continue;
        }
        // A setter that refuses leaves its field untouched, so the value
        // from before (the default, or an earlier line) stays.
        const std::string why = row->setField(settings, entry.value);
        if (!why.empty()) notTaken.push_back({entry.line, entry.name + ": " + why});
    }
    std::stable_sort(notTaken.begin(), notTaken.end(),
                     [](const ConfigProblem& a, const ConfigProblem& b) { return a.line < b.line; });
    std::vector<std::string> warnings;
    for (const ConfigProblem& p : notTaken) warnings.push_back(location(fileName, p.line) + p.reason);
    return warnings;
}

std::string defaultConfigPath(const char* xdgConfigHome, const char* home) {
    std::string base;
    // XDG base directories must be absolute: a relative XDG_CONFIG_HOME is ignored.
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        base = xdgConfigHome;
    } else if (home != nullptr && home[0] != '\0') {
        base = std::string(home) + "/.config";
    } else {
        return "";
    }
    return base + "/vorlane/vorlane.conf";
}

std::vector<std::string> loadConfigFile(Settings& settings, const std::string& path,
                                        bool mustExist) {
    if (path.empty()) return {};
    struct stat st{};
    if (!mustExist && stat(path.c_str(), &st) != 0 && errno == ENOENT) return {};
    std::vector<uint8_t> bytes;
    std::string why;
    if (!readDataFile(path, maxConfigFileBytes, bytes, why)) {
        return {"vorlane: " + path + ": " + why + "; settings from the command line and defaults"};
    }
    const ConfigText config = parseConfigText(std::string(bytes.begin(), bytes.end()));
    return applyConfig(settings, config, path);
}

CommandLine readSettings(int argc, char* const argv[], const std::string& defaultConfig,
                         Settings& settings, std::vector<std::string>& warnings) {
    Settings firstLook = settings;
    const CommandLine first = parseCommandLine(argc, argv, firstLook);
    if (first.exitStatus >= 0) return first;
    const bool named = !firstLook.configFile.empty();
    warnings = loadConfigFile(settings, named ? firstLook.configFile : defaultConfig, named);
    // The same arguments parsed the same way: it cannot fail now.
    return parseCommandLine(argc, argv, settings);
}
