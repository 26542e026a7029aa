// DataFile: the one way the game opens its data files, and the one way it
// says that one could not be used.
//
// A data file is opened only when it is a regular file within the size limit
// of its kind. The open never blocks (O_NONBLOCK, then checked with fstat):
// a FIFO, a device, a socket or a directory in place of a data file is
// refused at once instead of hanging the game or reading without end.
//
// Every refusal or failure names the file and the reason in one line on
// standard error, "vorlane: PATH: REASON"; the caller then goes on without
// the file where it can.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Size limits, bytes on disk, per kind of data file.
constexpr uint64_t maxImageFileBytes = uint64_t{16} << 20;
constexpr uint64_t maxSoundFileBytes = uint64_t{64} << 20;
// Largest decoded image side, pixels.
constexpr int maxImageSide = 4096;

// Opens `path` read-only when it is a regular file of at most `maxBytes`
// (blocking reads from then on). Returns the descriptor, or -1 with `why`
// set to a short reason ("no such file", "not a regular file", ...).
int openDataFile(const std::string& path, uint64_t maxBytes, std::string& why);

// Reads the whole of such a file into `bytes`; false with `why` on failure.
bool readDataFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                  std::string& why);

// The one line on standard error for a data file that could not be used.
void reportDataFile(const std::string& path, const std::string& why);
