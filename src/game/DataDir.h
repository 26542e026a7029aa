// DataDir: where the game's data directory is, so the game starts the same
// from any working directory, installed or from its build tree.
//
// The places, in order; the first that holds the font file wins, and a bad
// or missing file inside it is then named by whoever reads it, never a
// reason to look elsewhere:
//   1. --data DIR
//   2. $VORLANE_DATA
//   3. ../share/vorlane from the directory of the running program (the
//      installed layout: PREFIX/bin/vorlane reads PREFIX/share/vorlane)
//   4. the directory named in the marker file beside the program
//      (`dataMarkerName`), which CMake writes beside the build-tree programs
//      to point at the source tree's data/ and never installs
//   5. ./data
#pragma once

#include <string>
#include <vector>

// The file whose presence makes a directory the game's data directory.
constexpr const char* fontFileName = "IBMCGA8x8";
// The build-tree marker file beside the programs: one line, a directory.
constexpr const char* dataMarkerName = "vorlane-data-dir";

// What the search starts from, read from the process by `dataSearchOf` or
// set directly by a test.
struct DataSearch {
    std::string option;        // --data, empty when not given
    std::string environment;   // $VORLANE_DATA, empty when unset
    std::string programDir;    // directory of the running program; empty if unknown
    std::string workingData = "data";  // the last place, relative to the working directory
};

struct DataDirFound {
    std::string dir;     // the data directory, empty when none was found
    std::string looked;  // when none: where it looked, for the one error line
    // Places the player named (--data, VORLANE_DATA) that did not hold the
    // font, as "DIR (--data)": a found directory elsewhere is then worth a
    // warning, since the player asked for another.
    std::vector<std::string> passedOver;
};

// The search for this process: `option` from the settings, the variable
// from the environment, the program's directory from /proc/self/exe.
DataSearch dataSearchOf(const std::string& option);

// Runs the search (reads the file system only).
DataDirFound findDataDir(const DataSearch& search);

// The path of a data file in the directory: "DIR/NAME".
std::string dataPath(const std::string& dir, const char* name);
