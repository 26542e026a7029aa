// Runs each data tool into a fresh directory and checks that it writes what
// is committed in data/: the same bytes, or for the Ogg Vorbis music (whose
// stream carries a random serial number) the same decoded samples.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "support/SoundFile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::vector<char> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Tool {
    const char* name;
    const char* executable;
    std::vector<const char*> files;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Tool& tool, std::ostream* os) { *os << tool.name; }

class Regenerated : public ::testing::TestWithParam<Tool> {
protected:
    TempDir dir{"vorlane-data"};
};

TEST_P(Regenerated, MatchesTheCommittedFiles) {
    const Tool& tool = GetParam();
    std::string command = std::string("\"") + tool.executable + "\" \"" + dir.path() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* file : tool.files) {
        SCOPED_TRACE(file);
        fs::path fresh = dir.file(file), committed = fs::path("data") / file;
        ASSERT_TRUE(fs::exists(fresh));
        if (fresh.extension() == ".ogg") {
            std::vector<float> a = readSoundFile(fresh).samples, b = readSoundFile(committed).samples;
            EXPECT_FALSE(a.empty());
            EXPECT_TRUE(a == b) << "decoded music differs";
        } else {
            std::vector<char> a = readBytes(fresh), b = readBytes(committed);
            EXPECT_FALSE(a.empty());
            EXPECT_TRUE(a == b) << "bytes differ";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tools, Regenerated,
    ::testing::Values(
        Tool{"font", MAKE_FONT, {"IBMCGA8x8"}},
        Tool{"cabin", MAKE_CABIN, {"FR", "LH", "RH", "ST"}},
        Tool{"sounds", MAKE_SOUNDS,
             {"bam.wav", "bonk.wav", "clap.wav", "snap.wav", "get.wav", "motor.wav", "sonar.wav"}},
        Tool{"music", MAKE_MUSIC, {"Vorlane.ogg"}}),
    [](const ::testing::TestParamInfo<Tool>& info) { return std::string(info.param.name); });

}  // namespace
