// Opening data files: only regular files within their limit, never blocking,
// each refusal with a reason; and the one line that names the file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/DataFile.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a directory named after the process id under TempDir, emptied before and removed
// after, so parallel runs or leftovers from an aborted run do not meet old files.
class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(::testing::TempDir()) / ("datafile-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // Binary mode keeps the bytes as given; the stream closes at the end of the statement, so the
    // file is complete when its path is returned.
    std::string file(const std::string& name, const std::string& bytes) {
        const fs::path p = root / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

    fs::path root;
};

}  // namespace

TEST_F(DataFileTest, ReadsOnlyRegularFilesWithinTheLimit) {
    const uint64_t limit = 1000;
    const std::string fifo = (root / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // no writer: a blocking open would hang
    const fs::path zero = root / "zero";
    fs::create_symlink("/dev/zero", zero);  // endless bytes behind a harmless name
    const fs::path goodLink = root / "link";
    fs::create_symlink(file("target", "abc"), goodLink);
    const std::string oversized = file("big", "");
    // truncate extends the empty file to limit + 1 bytes without writing them, the smallest size
    // that must be refused.
    ASSERT_EQ(truncate(oversized.c_str(), limit + 1), 0);

    struct Case {
        const char* what;
        std::string path;
        bool read;
        size_t size;          // bytes read when read
        const char* reason;   // text the reason holds when refused
    };
    const Case cases[] = {
        {"regular", file("good", "hello"), true, 5, ""},
        {"at the limit", file("full", std::string(limit, 'x')), true, limit, ""},
        {"empty", file("empty", ""), true, 0, ""},
        {"link to a regular file", goodLink.string(), true, 3, ""},
        {"missing", (root / "none").string(), false, 0, "no such file"},
        {"directory", root.string(), false, 0, "directory"},
        {"FIFO", fifo, false, 0, "pipe"},
        {"link to /dev/zero", zero.string(), false, 0, "device"},
        {"one byte over the limit", oversized, false, 0, "too large"},
        {"inside a file", (root / "good" / "x").string(), false, 0, "Not a directory"},
    };
    for (const Case& c : cases) {
        // Starting from three bytes shows that a read replaces the vector's contents and a refusal
        // leaves it empty.
        std::vector<uint8_t> bytes{1, 2, 3};
        std::string why;
        EXPECT_EQ(readDataFile(c.path, limit, bytes, why), c.read) << c.what;
        if (c.read) {
            EXPECT_EQ(bytes.size(), c.size) << c.what;
        } else {
            EXPECT_TRUE(bytes.empty()) << c.what;
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        }
    }
}

TEST_F(DataFileTest, OpenHandsBackABlockingDescriptor) {
    std::string why;
    const int fd = openDataFile(file("good", "hello"), 100, why);
    ASSERT_GE(fd, 0) << why;
    // The descriptor handed back must not be non-blocking; the caller owns it and closes it.
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    close(fd);
}

TEST_F(DataFileTest, UnreadableFileIsRefused) {
    const std::string path = file("secret", "x");
    chmod(path.c_str(), 0);
    // Full permissions on the fixture directory mean the refusal can only come from the file's own
    // mode 0.
    fs::permissions(root, fs::perms::all);  // the directory stays searchable
    // Root reads any file, so the check runs in a child without privileges
    // when the test runs as root.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // When running as root, the child switches its real, effective and saved user ids to an
        // unprivileged one, and exits 3 if it cannot, which fails the check below.
        if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) _exit(3);
        std::vector<uint8_t> bytes;
        std::string why;
        const bool read = readDataFile(path, 100, bytes, why);
        // _exit leaves the child without running the test framework's cleanup; status 0 means
        // refused with exactly "permission denied", 1 anything else.
        _exit(!read && why == "permission denied" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// CaptureStderr is a gtest internal hook; the output must be program name, path and reason joined
// by ": ", ending in one line feed.
TEST(ReportDataFile, OneLineNamingFileAndReason) {
    ::testing::internal::CaptureStderr();
    reportDataFile("/usr/share/vorlane/FR", "no such file");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "vorlane: /usr/share/vorlane/FR: no such file\n");
}
