// Fuzz target: reading a sound data file, the way the sound bank loads the
// music and the effects (DataFile, libsndfile, the header and length checks).
//
// Besides not crashing, every input must be either refused with a reason
// and no samples, or decoded to whole frames of one or two channels at a
// positive rate, within the decoded-size limit.
//
// The bank's own use of the samples (an OpenAL buffer per file) is left out:
// opening and closing even OpenAL Soft's null device costs tens of
// milliseconds, which would slow the fuzzing a hundredfold.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "platform/SoundDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = writeFuzzInput("sound", data, size);
    DecodedSound sound;
    std::string why;
    const bool read = readSound(path, sound, why);
    if (!read) {
        if (why.empty() || !sound.samples.empty()) std::abort();
        return 0;
    }
    const bool shapeOk = (sound.channels == 1 || sound.channels == 2) && sound.rate > 0 &&
                         sound.samples.size() % static_cast<size_t>(sound.channels) == 0;
    if (!why.empty() || !shapeOk || sound.samples.size() * sizeof(int16_t) > maxSoundDecodedBytes) {
        std::abort();
    }
    return 0;
}
