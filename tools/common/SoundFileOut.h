// Opens a sound file for the sound tools (make_sounds, make_music) to
// write, saying on standard error which file could not be written and why.
#pragma once

#include <sndfile.h>

#include <cstdio>
#include <string>

namespace tools {

// Opens `path` for writing at 44.1 kHz with `channels` channels in the
// libsndfile `format`; null (after one line on standard error naming the
// file and libsndfile's reason) when it cannot.
inline SNDFILE* openSoundForWriting(const std::string& path, int channels, int format) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
    return file;
}

}  // namespace tools
