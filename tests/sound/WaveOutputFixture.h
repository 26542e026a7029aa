// Hearing a sound bank through OpenAL Soft's wave writer: a device that
// writes its mix to a file instead of a sound card.
//
// OpenAL reads its configuration once per process, at its first call, so
// every case runs its bank in a forked child that points ALSOFT_CONF at the
// case's own configuration first; the test process never calls OpenAL
// itself. The child's standard error goes to a file the case can read, and
// an alarm ends a child that hangs, so a blocked bank fails the case instead
// of stalling the run. The checks run in the test process.
//
// The writer mixes in real time. Nothing here sleeps for a fixed time: the
// children wait for OpenAL to report the state they need.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/SoundBank.h"
#include "sound/SoundFixtures.h"

constexpr int outputRate = 44100;

// Polls `done` until it holds; false after a minute, so that a case whose
// sound never gets there fails instead of hanging.
template <class Done>
bool waitFor(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class WaveOutput : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(data);
        // One channel at the fixtures' rate, in floats, with nothing added
        // or limited: what a source plays at gain g comes out times g.
        writeBytes(config,
                   "[general]\n"
                   "drivers = wave\n"
                   "channels = mono\n"
                   "frequency = 44100\n"
                   "sample-type = float32\n"
                   "output-limiter = false\n"
                   "dither = false\n"
                   "[wave]\n"
                   "file = " + output + "\n");
    }

    // fork(), and in the child: OpenAL configured by `config`, standard
    // error into `errors`, an alarm against hanging. Returns fork's result.
    pid_t forkChild() {
        std::fflush(nullptr);  // nothing buffered is written twice
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("ALSOFT_CONF", config.c_str(), 1);
            const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                dup2(fd, 2);
                close(fd);
            }
            alarm(120);
        }
        return pid;
    }

    // Waits for the child; true when it ended with status 0.
    bool endedWell(pid_t pid) {
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid) return false;
        const bool well = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        EXPECT_TRUE(well) << "the child ended abnormally (status " << status
                          << (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM ? ": it hung" : "")
                          << ")";
        return well;
    }

    // Runs `body` on a bank made from `data` on the wave writer, in a child
    // process; returns what the body returned.
    template <class Body>
    auto inChild(Body body) {
        using Result = decltype(body(std::declval<SoundBank&>()));
        static_assert(std::is_trivially_copyable_v<Result>);
        Result result{};
        int fds[2];
        if (pipe(fds) != 0) {
            ADD_FAILURE() << "pipe failed";
            return result;
        }
        const pid_t pid = forkChild();
        if (pid == 0) {
            close(fds[0]);
            SoundBank bank;
            createSoundBank(bank, data);
            const Result seen = body(bank);
            closeSoundBank(bank);
            const bool sent = write(fds[1], &seen, sizeof seen) == static_cast<ssize_t>(sizeof seen);
            _exit(sent ? 0 : 1);
        }
        close(fds[1]);
        const bool got = pid > 0 && read(fds[0], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
        close(fds[0]);
        EXPECT_TRUE(endedWell(pid) && got) << "no result from the child";
        return result;
    }

    // The file the last child wrote, as samples at outputRate.
    std::vector<float> written() {
        int rate = 0;
        std::vector<float> samples = readSamples(output, &rate);
        EXPECT_EQ(rate, outputRate) << "no complete output file";
        return samples;
    }

    // The lines the last child wrote on standard error.
    std::vector<std::string> errorLines() {
        std::vector<std::string> lines;
        std::ifstream in(errors);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempDir dir;
    const std::string data = dir.file("data");
    const std::string config = dir.file("alsoft.conf");
    const std::string output = dir.file("out.wav");
    const std::string errors = dir.file("child.err");
};
