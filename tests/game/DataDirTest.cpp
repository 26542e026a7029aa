// Finding the data directory: a table of layouts in a temporary directory
// (option, variable, installed, build tree, working directory, none), each
// with the place that must win or the places the error line must list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/DataDir.h"

namespace fs = std::filesystem;

namespace {

class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    void fresh() {
        root = fs::path(::testing::TempDir()) / ("datadir-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // A directory under root; with the font file when `withFont`.
    std::string dir(const std::string& name, bool withFont) {
        const fs::path p = root / name;
        fs::create_directories(p);
        if (withFont) std::ofstream(p / fontFileName) << "font";
        return p.string();
    }
    void marker(const std::string& programDir, const std::string& text) {
        std::ofstream(fs::path(programDir) / dataMarkerName) << text;
    }

    fs::path root;
};

}  // namespace

TEST_F(DataDirTest, FirstPlaceHoldingTheFontWins) {
    // One tree with every place present; each case says which places hold
    // the font, and so which must win.
    struct Case {
        const char* what;
        bool option, environment, installed, buildTree, working;
        const char* winner;  // name under root, or "" for none
    };
    const Case cases[] = {
        {"all: the option", true, true, true, true, true, "opt"},
        {"variable", false, true, true, true, true, "env"},
        {"installed layout", false, false, true, true, true, "prefix/share/vorlane"},
        {"build tree", false, false, false, true, true, "src/data"},
        {"working directory", false, false, false, false, true, "cwd/data"},
        {"option without the font falls through", false, true, false, false, false, "env"},
        {"none", false, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        fresh();
        DataSearch search;
        search.option = dir("opt", c.option);
        search.environment = dir("env", c.environment);
        dir("prefix/share/vorlane", c.installed);
        search.programDir = dir("prefix/bin", false);
        // The build tree: a program beside a marker naming the source data.
        const std::string sourceData = dir("src/data", c.buildTree);
        marker(search.programDir, sourceData + "\n");
        search.workingData = dir("cwd/data", c.working);

        const DataDirFound found = findDataDir(search);
        const std::string expected = *c.winner ? (root / c.winner).string() : "";
        EXPECT_EQ(found.dir, expected) << c.what;
        // A place the player named that did not count is passed on for a
        // warning, whatever was found after it.
        std::vector<std::string> passed;
        if (!c.option) passed.push_back(search.option + " (--data)");
        if (!c.environment) passed.push_back(search.environment + " (VORLANE_DATA)");
        EXPECT_EQ(found.passedOver, passed) << c.what;
        if (expected.empty()) {
            // One line naming every place, in the order looked.
            const size_t at[] = {found.looked.find(search.option),
                                 found.looked.find(search.environment),
                                 found.looked.find((root / "prefix/share/vorlane").string()),
                                 found.looked.find(sourceData),
                                 found.looked.find(search.workingData)};
            for (size_t i = 0; i < 5; ++i) {
                ASSERT_NE(at[i], std::string::npos) << i << ": " << found.looked;
                if (i > 0) {
                    EXPECT_GT(at[i], at[i - 1]) << found.looked;
                }
            }
            EXPECT_EQ(found.looked.find('\n'), std::string::npos);
        }
    }
}

TEST_F(DataDirTest, InstalledProgramHasNoMarkerAndNeverLooksIntoTheSourceTree) {
    DataSearch search;
    search.programDir = dir("usr/bin", false);
    search.workingData = dir("cwd/data", true);
    dir("src/data", true);  // a source tree exists, but nothing names it
    EXPECT_EQ(findDataDir(search).dir, (root / "cwd/data").string());
}

TEST_F(DataDirTest, ABadFileInTheWinnerIsNoReasonToLookElsewhere) {
    // The font file is present but empty: the directory still counts, and
    // reading the font then names the bad file.
    DataSearch search;
    search.environment = dir("env", false);
    std::ofstream(fs::path(search.environment) / fontFileName);
    search.workingData = dir("cwd/data", true);
    EXPECT_EQ(findDataDir(search).dir, search.environment);
}

TEST_F(DataDirTest, WorkingDirectoryIsRelative) {
    dir("cwd/data", true);
    const fs::path before = fs::current_path();
    fs::current_path(root / "cwd");
    const DataDirFound found = findDataDir(DataSearch{});
    fs::current_path(before);
    EXPECT_EQ(found.dir, "data");
}

TEST_F(DataDirTest, ProcessSearchReadsTheVariableAndTheProgramDirectory) {
    setenv("VORLANE_DATA", "/from/env", 1);
    const DataSearch search = dataSearchOf("/from/option");
    unsetenv("VORLANE_DATA");
    EXPECT_EQ(search.option, "/from/option");
    EXPECT_EQ(search.environment, "/from/env");
    // This test program is built into tests/game of the build tree.
    EXPECT_EQ(fs::path(search.programDir).filename(), "game");
    EXPECT_EQ(dataSearchOf("").environment, "");
}

TEST(DataPath, JoinsWithOneSlash) {
    EXPECT_EQ(dataPath("data", "FR"), "data/FR");
    EXPECT_EQ(dataPath("/usr/share/vorlane/", "FR"), "/usr/share/vorlane/FR");
}
