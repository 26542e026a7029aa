// The camera dumps' output: a reader that never reads makes dumps drop and
// never blocks the sender; a closed output stops the dumps with one line on
// standard error; a file or a stream takes every dump.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

#include "game/DumpOutput.h"
#include "game/Phases.h"

namespace {

// The dump of the flight's first frame, as the game writes it.
std::string startDump() {
    CameraFrame camera;
    CraftState craft;
    beginFlight(camera, craft);
    std::ostringstream text;
    writeCameraDump(text, camera);
    return text.str();
}

// Everything the read end of a pipe holds now.
std::string drain(int readFd) {
    fcntl(readFd, F_SETFL, fcntl(readFd, F_GETFL) | O_NONBLOCK);
    std::string got;
    char chunk[4096];
    ssize_t n;
    while ((n = read(readFd, chunk, sizeof chunk)) > 0) got.append(chunk, static_cast<size_t>(n));
    return got;
}

std::string repeated(const std::string& text, uint64_t times) {
    std::string all;
    for (uint64_t i = 0; i < times; ++i) all += text;
    return all;
}

// SIGPIPE ignored for one test, as the game's entry function does.
struct IgnoredSigpipe {
    IgnoredSigpipe() { previous = std::signal(SIGPIPE, SIG_IGN); }
    ~IgnoredSigpipe() { std::signal(SIGPIPE, previous); }
    void (*previous)(int);
};

}  // namespace

TEST(DumpOutput, AReaderThatNeverReadsMakesDumpsDropNotBlock) {
    IgnoredSigpipe ignored;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    DumpOutput out;
    out.fd = ends[1];
    const std::string dump = startDump();
    ASSERT_LT(dump.size(), static_cast<size_t>(PIPE_BUF));

    // Far more than a pipe holds (64 KiB by default, a few hundred dumps).
    constexpr uint64_t sent = 3000;
    auto sending = std::async(std::launch::async, [&] {
        for (uint64_t i = 0; i < sent; ++i) sendDump(out, dump);
    });
    // A blocked sender is freed by closing the read end (its write then
    // fails), so a fault fails the test instead of hanging it.
    if (sending.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        close(ends[0]);
        sending.wait();
        FAIL() << "sendDump blocked on a full pipe after " << out.written << " dumps";
    }
    const std::string got = drain(ends[0]);
    close(ends[0]);
    close(ends[1]);

    EXPECT_FALSE(out.closed);
    EXPECT_GT(out.written, 0u);
    EXPECT_GT(out.dropped, 0u);
    EXPECT_EQ(out.written + out.dropped, sent);
    // The pipe holds whole dumps only, one after the other.
    EXPECT_EQ(got.size(), out.written * dump.size());
    EXPECT_TRUE(got == repeated(dump, out.written));
}

TEST(DumpOutput, AClosedOrMissingOutputStopsTheDumpsWithOneLine) {
    IgnoredSigpipe ignored;
    struct Case {
        const char* what;
        bool closedReader;  // else the descriptor itself is not open
        const char* reason;
    };
    const Case cases[] = {
        {"reader gone", true, "closed by its reader"},
        {"descriptor not open", false, "not open"},
    };
    for (const Case& c : cases) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        DumpOutput out;
        if (c.closedReader) {
            close(ends[0]);
            out.fd = ends[1];
        } else {
            close(ends[0]);
            close(ends[1]);
            out.fd = ends[1];  // closed just now, so not open
        }
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < 5; ++i) sendDump(out, startDump());
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (c.closedReader) close(ends[1]);

        EXPECT_TRUE(out.closed) << c.what;
        EXPECT_EQ(out.written, 0u) << c.what;
        EXPECT_EQ(out.dropped, 0u) << c.what;
        EXPECT_EQ(err, std::string("vorlane: standard output: ") + c.reason + "; no more camera dumps\n")
            << c.what;
    }
}

TEST(DumpOutput, AFileOrAStreamTakesEveryDump) {
    const std::string dump = startDump();
    const std::string path = ::testing::TempDir() + "dumps.txt";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    DumpOutput toFile;
    toFile.fd = fd;
    for (int i = 0; i < 1000; ++i) sendDump(toFile, dump);  // 200 KB: more than a pipe holds
    close(fd);
    std::ostringstream inFile;
    inFile << std::ifstream(path).rdbuf();
    EXPECT_EQ(toFile.written, 1000u);
    EXPECT_EQ(toFile.dropped, 0u);
    EXPECT_TRUE(inFile.str() == repeated(dump, 1000));

    std::ostringstream stream;
    DumpOutput toStream;
    toStream.stream = &stream;
    for (int i = 0; i < 3; ++i) sendDump(toStream, dump);
    EXPECT_EQ(stream.str(), repeated(dump, 3));
}

TEST(DumpOutput, DroppedDumpsAreReportedAtExitWhenThereWereAny) {
    DumpOutput out;
    ::testing::internal::CaptureStderr();
    reportDroppedDumps(out);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    out.dropped = 7;
    ::testing::internal::CaptureStderr();
    reportDroppedDumps(out);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "vorlane: standard output: 7 camera dumps dropped (the reader did not keep up)\n");
}
