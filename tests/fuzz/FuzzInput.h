// FuzzInput: hands a fuzz input to a reader that takes a file path.
//
// The game's readers open files by path (through DataFile), so each input
// is written to one scratch file of this process (made once, rewritten for
// every input) and the reader is pointed at it. The scratch directory is
// in $TMPDIR, else /dev/shm, else /tmp, and is removed when the process ends
// normally.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A scratch directory of this process, made on first use.
const std::string& fuzzScratchDir();

// Writes the input to `name` in the scratch directory (replacing what was
// there) and returns its path.
std::string writeFuzzInput(const std::string& name, const uint8_t* data, size_t size);
