/*
 * Reads small regular files whole, up to a byte limit, and turns each failure into a short reason
 * for one error line. `openDataFile` opens the file, checks its type and size through the
 * descriptor and hands back a blocking descriptor. `readDataFile` reads that descriptor to the end
 * and closes it on every path. `reportDataFile` prints "vorlane: PATH: REASON" to standard error.
 */
#include "game/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string reasonOf(int error) {
    switch (error) {
        case ENOENT: return "no such file";
        case EACCES: return "permission denied";
        case EISDIR: return "is a directory";
        default: return std::strerror(error);
    }
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory, not a file";
    if (S_ISFIFO(mode)) return "is a pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "not a regular file";
}

}  // namespace

int openDataFile(const std::string& path, uint64_t maxBytes, std::string& why) {
    // Non-blocking, so that opening a FIFO with no writer returns at once.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // Type and size are checked with fstat on the open descriptor, so they describe the very file
    // that will be read.
    if (fd < 0) {
        why = reasonOf(errno);
        return -1;
    }
    struct stat st{};
    if (fstat(fd, &st) != 0) {
        why = reasonOf(errno);
        close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        why = kindOf(st.st_mode);
        close(fd);
        return -1;
    }
    // A file of exactly maxBytes passes; one byte more is refused.
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        why = "too large (" + std::to_string(st.st_size) + " bytes; at most " +
              std::to_string(maxBytes) + ")";
        close(fd);
        return -1;
    }
    // Non-blocking mode was needed only for the open, so the checked file's reads then wait as
    // usual.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool readDataFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                  std::string& why) {
    bytes.clear();
    const int fd = openDataFile(path, maxBytes, why);
    if (fd < 0) return false;
    // Read to the end rather than trusting the size seen at open, but never
    // past the limit (a file may grow while it is read).
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            why = reasonOf(errno);
            close(fd);
            return false;
        }
        if (got == 0) break;
        // The size is checked before appending, so bytes never exceeds maxBytes. With a limit of
        // 65536, a file that grows to 65537 fails on the read bringing the extra byte, and bytes
        // keeps the earlier chunks.
        if (bytes.size() + static_cast<size_t>(got) > maxBytes) {
            why = "too large (grew past " + std::to_string(maxBytes) + " bytes while read)";
            close(fd);
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    close(fd);
    return true;
}

void reportDataFile(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "vorlane: %s: %s\n", path.c_str(), why.c_str());
    std::fflush(stderr);
}
