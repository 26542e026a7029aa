/*
 * Records a live flight into a Demo, reads and writes demo files, and computes the world check
 * that ties a demo to the world it was flown in. RecordingFlightInput wraps the live input: it
 * passes each frame's keys through, counts the steps the live input allowed, and on frameDone
 * appends the frame plus, every checkInterval frames, a state check. SIGINT and SIGTERM are caught
 * from the first frame so that they end the flight and the demo is still written. flightEnded
 * restores the earlier handlers, after which endByCaughtStopSignal can re-raise the signal.
 */
#include "game/DemoRecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "VersionString.h"  // generated at build time: vorlaneVersionString
#include "game/DataFile.h"

namespace {

// Set by the handlers only; see the header.
volatile std::sig_atomic_t caughtSignal = 0;

// Saved so releaseStopSignals restores exactly what was installed before.
struct sigaction previousInt, previousTerm;

// Only stores the number in a volatile sig_atomic_t; the flight loop polls it through
// stopSignalCaught.
extern "C" void noteStopSignal(int signal) { caughtSignal = signal; }

// FNV-1a, one byte at a time.
void mix(uint64_t& hash, uint8_t byte) {
    hash ^= byte;
    hash *= 0x100000001b3u;
}

// Hashes the cell's depth, whether it has a leaf, and the leaf's colour and flag, never addresses,
// so equal worlds give equal checks on every run.
void mixCell(uint64_t& hash, const Octree& world, float x, float y, float z) {
    const Cell cell = locate(world, x, y, z);
    mix(hash, static_cast<uint8_t>(cell.depth));
    const VoxelColor* leaf = leafOf(world, cell);
    if (leaf == nullptr) {
        mix(hash, 0);
        return;
    }
    mix(hash, 1);
    mix(hash, leaf->r);
    mix(hash, leaf->g);
    mix(hash, leaf->b);
    mix(hash, leaf->flag);
}

}  // namespace

uint64_t demoWorldCheck(const Octree& world) {
    constexpr int side = 32;
    uint64_t hash = 0xcbf29ce484222325u;
    // Lattice points off the cell boundaries of every level (odd multiples
    // of 1/2048 plus a third of a cell), so rounding never decides a cell.
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            for (int k = 0; k < side; ++k) {
                auto at = [](int n, int skew) {
                    // Example: n = 1 with skew 3 gives 35.34 / 1024; the largest, n = 31 with skew
                    // 29, gives 1021.34 / 1024, so all 32768 samples lie between 0 and 1.
                    return (static_cast<float>(n * 32 + skew) + 0.34f) / 1024.0f;
                };
                mixCell(hash, world, at(i, 3), at(j, 17), at(k, 29));
            }
        }
    }
    // The data voxel positions are hashed as well.
    for (const Vec3& p : dataVoxelPositions) mixCell(hash, world, p.x, p.y, p.z);
    return hash;
}

Demo startDemo(uint64_t worldCheck) {
    Demo demo;
    demo.worldCheck = worldCheck;
    demo.gameVersion = std::string(vorlaneVersionString).substr(0, maxDemoVersionLength);
    return demo;
}

void recordDemoFrame(Demo& demo, const Keys& keys, uint32_t steps, const FlightState& flight) {
    appendDemoFrame(demo, demoKeyByte(keys), steps);
    // Tested after appending, so check i follows frame (i + 1) * checkInterval, the index
    // PlaybackFlightInput::frameDone compares.
    if (demo.frameCount % demo.checkInterval == 0) {
        demo.checks.push_back(flightCheck(flightRecord(flight)));
    }
}

void finishDemo(Demo& demo, const FlightState& flight, DemoEnd end) {
    demo.end = end;
    demo.finalState = flightRecord(flight);
}

bool writeDemoFile(const std::string& path, const Demo& demo) {
    const std::vector<uint8_t> bytes = encodeDemo(demo);
    auto fail = [&path](const std::string& why) {
        reportDataFile(path, "cannot write the demo: " + why);
        return false;
    };
    // Creates the file or empties it; the mode 0644 is further narrowed by the umask.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return fail(std::strerror(errno));
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop continues from `done` until all are
        // out.
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            // Saved before close, which can overwrite errno.
            const int error = errno;
            close(fd);
            return fail(std::strerror(error));
        }
        done += static_cast<size_t>(wrote);
    }
    // close can report a write error, so its failure also counts as not written.
    if (close(fd) != 0) return fail(std::strerror(errno));
    return true;
}

bool readDemoFile(const std::string& path, Demo& demo) {
    std::vector<uint8_t> bytes;
    std::string why;
    // Decoding runs only after a successful read; either failure ends in one reportDataFile line.
    if (readDataFile(path, maxDemoFileBytes, bytes, why)) why = decodeDemo(bytes.data(), bytes.size(), demo);
    if (why.empty()) return true;
    reportDataFile(path, why);
    return false;
}

void catchStopSignals() {
    // Cleared so a signal from an earlier flight does not end this one at once.
    caughtSignal = 0;
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
}

void releaseStopSignals() {
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
}

int stopSignalCaught() { return caughtSignal; }

void endByCaughtStopSignal() {
    const int signal = caughtSignal;
    if (signal == 0) return;
    // The default action is restored before raising, so the process ends as that signal would have
    // ended it.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

RecordingFlightInput::RecordingFlightInput(std::string path, uint64_t worldCheck)
    : path_(std::move(path)), demo_(startDemo(worldCheck)) {}

FlightInput::Next RecordingFlightInput::next(Platform& platform, const FlightState& flight,
                                             Keys& keys) {
    if (!started_) {
        started_ = true;
        // Installed on the first frame rather than in the constructor; started_ then tells
        // flightEnded whether there is anything to release.
        catchStopSignals();
    }
    // A caught signal ends the flight before the live input is read, so the partial demo is still
    // finished and written.
    if (stopSignalCaught()) return Next::end;
    const Next next = live_.next(platform, flight, keys);
    // Kept for frameDone; steps_ restarts because each frame counts only its own steps.
    keys_ = keys;
    steps_ = 0;
    return next;
}

bool RecordingFlightInput::stepDue(Platform& platform, const FlightState& flight) {
    if (!live_.stepDue(platform, flight)) return false;
    ++steps_;
    return true;
}

void RecordingFlightInput::frameDone(const FlightState& flight) {
    recordDemoFrame(demo_, keys_, steps_, flight);
}

void RecordingFlightInput::flightEnded(const FlightState& flight, FlightEnd how) {
    if (started_) releaseStopSignals();
    // Any other ending, such as Escape or a closed window, is stored as escape.
    const DemoEnd end = how == FlightEnd::missionComplete ? DemoEnd::missionComplete
                        : how == FlightEnd::inputEnded    ? DemoEnd::interrupted
                                                          : DemoEnd::escape;
    finishDemo(demo_, flight, end);
    written_ = writeDemoFile(path_, demo_);
    if (written_) {
        std::cout << "demo: recorded " << demo_.frameCount << " frames, " << flight.clock
                  << " s of flight, to " << path_ << std::endl;
    }
}
