// DumpOutput: where the camera dumps of the flight go (standard output in
// the game), written so that the output can never stall or end the game.
//
// The frame loop must not wait for whoever reads the dumps. Each dump is
// formatted whole and handed over in one write(), and only when poll() says
// the descriptor takes it now: a pipe that polls writable has room for
// PIPE_BUF bytes, which it takes atomically and without blocking, so a dump
// (a few hundred bytes) is either written whole or not at all. A reader that
// does not keep up thus makes dumps go missing (counted in `dropped`) rather
// than freezing the game. The descriptor itself is left blocking: it is
// shared with whoever started the game (a terminal, a shell's pipe), and a
// non-blocking flag would reach them too.
//
// When the output is closed (the reader went away: EPIPE, with SIGPIPE
// ignored by the entry function) or a write fails, the dumps stop for good
// with one line on standard error naming the output and the reason.
//
// Tests can send the dumps to a stream instead of a descriptor; a stream is
// written as is (it never drops).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

struct DumpOutput {
    int fd = -1;                      // where the dumps go; -1: to `stream`
    std::ostream* stream = nullptr;   // used when fd is -1
    std::string name = "standard output";  // for the lines on standard error
    bool closed = false;              // no more dumps: the output went away or failed
    uint64_t written = 0;             // dumps written whole
    uint64_t dropped = 0;             // dumps left out: the reader was not keeping up
};

// Hands one dump (at most PIPE_BUF bytes, so that a pipe takes it whole) to
// the output, or counts it dropped when the output cannot take it now.
// Never blocks on a pipe; does nothing once the output is closed.
void sendDump(DumpOutput& out, const std::string& text);

// At exit: one line on standard error with the number of dumps dropped, if
// any were.
void reportDroppedDumps(const DumpOutput& out);
