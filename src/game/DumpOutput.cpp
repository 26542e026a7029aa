#include "game/DumpOutput.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace {

void stop(DumpOutput& out, const char* why) {
    out.closed = true;
    std::fprintf(stderr, "vorlane: %s: %s; no more camera dumps\n", out.name.c_str(), why);
    std::fflush(stderr);
}

// Whether the descriptor takes a write now. A reader gone or an error also
// counts as "now": the write then says what happened.
enum class Room { now, later, notOpen };

Room roomFor(int fd) {
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, 0) != 1) return Room::later;  // no room, or interrupted
    if (p.revents & POLLNVAL) return Room::notOpen;
    return (p.revents & (POLLOUT | POLLERR | POLLHUP)) ? Room::now : Room::later;
}

}  // namespace

void sendDump(DumpOutput& out, const std::string& text) {
    if (out.closed) return;
    if (out.fd < 0) {
        if (out.stream) out.stream->write(text.data(), static_cast<std::streamsize>(text.size())).flush();
        ++out.written;
        return;
    }
    switch (roomFor(out.fd)) {
        case Room::notOpen: stop(out, "not open"); return;
        case Room::later: ++out.dropped; return;
        case Room::now: break;
    }
    // One write takes the whole dump on a pipe; a regular file or a terminal
    // may take it in parts, which never wait for a reader.
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(out.fd, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && done == 0) {  // non-blocking after all, and full
            ++out.dropped;
            return;
        }
        if (n < 0 && errno == EPIPE) {
            stop(out, "closed by its reader");
        } else {
            stop(out, n < 0 ? std::strerror(errno) : "wrote nothing");
        }
        return;
    }
    ++out.written;
}

void reportDroppedDumps(const DumpOutput& out) {
    if (out.dropped == 0) return;
    std::fprintf(stderr, "vorlane: %s: %llu camera dumps dropped (the reader did not keep up)\n",
                 out.name.c_str(), static_cast<unsigned long long>(out.dropped));
    std::fflush(stderr);
}
