/*
 * Returns the first candidate data directory that holds the font file. `dataSearchOf` reads the
 * option, the environment variable and the program's own directory from the process. `findDataDir`
 * turns these into labelled places, skipping any left empty, and tests each in turn. `dataPath`
 * joins directory and file name for both the font test and the marker read.
 */
#include "game/DataDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "game/DataFile.h"

namespace {

// Any entry under that name counts, whatever its type. An empty dir is refused because `dataPath`
// would then test the bare name in the working directory.
bool holdsFont(const std::string& dir) {
    struct stat st{};
    return !dir.empty() && stat(dataPath(dir, fontFileName).c_str(), &st) == 0;
}

// The directory named in the build-tree marker beside the program: its first
// line. Empty when there is no marker (an installed program) or it is bad.
std::string markedDir(const std::string& programDir) {
    if (programDir.empty()) return "";
    std::vector<uint8_t> bytes;
    std::string why;
    // A marker that is absent, unreadable or over 4096 bytes gives an empty result, and
    // `findDataDir` then adds no build-tree place.
    if (!readDataFile(dataPath(programDir, dataMarkerName), 4096, bytes, why)) return "";
    std::string text(bytes.begin(), bytes.end());
    // Only the first line is kept, cut at CR or LF, so a trailing line feed or CRLF does not end
    // up in the path.
    const size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    return text;
}

}  // namespace

DataSearch dataSearchOf(const std::string& option) {
    DataSearch search;
    search.option = option;
    if (const char* env = std::getenv("VORLANE_DATA")) search.environment = env;
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) search.programDir = exe.parent_path().string();
    return search;
}

DataDirFound findDataDir(const DataSearch& search) {
    struct Place {
        const char* what;  // how the error line names the place
        std::string dir;
    };
    std::vector<Place> places;
    if (!search.option.empty()) places.push_back({"--data", search.option});
    if (!search.environment.empty()) places.push_back({"VORLANE_DATA", search.environment});
    const size_t playerNamed = places.size();  // the places the player named come first
    if (!search.programDir.empty()) {
        // PREFIX/bin -> PREFIX/share/vorlane, without a ".." in the messages.
        const std::filesystem::path bin(search.programDir);
        // Example: programDir /usr/local/bin gives /usr/local/share/vorlane.
        places.push_back({"installed", (bin.parent_path() / "share" / "vorlane").string()});
        const std::string marked = markedDir(search.programDir);
        if (!marked.empty()) places.push_back({"build tree", marked});
    }
    places.push_back({"working directory", search.workingData});

    DataDirFound found;
    for (const Place& place : places) {
        if (holdsFont(place.dir)) {
            found.dir = place.dir;
            return found;
        }
        const std::string named = place.dir + " (" + place.what + ")";
        if (!found.looked.empty()) found.looked += ", ";
        found.looked += named;
        // The place's index in the vector; indices below playerNamed came from --data or
        // VORLANE_DATA.
        if (static_cast<size_t>(&place - places.data()) < playerNamed) {
            found.passedOver.push_back(named);
        }
    }
    return found;
}

std::string dataPath(const std::string& dir, const char* name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}
