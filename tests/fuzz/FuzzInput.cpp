#include "FuzzInput.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// $TMPDIR when set, else memory (/dev/shm) when there is one: rewriting a
// file thousands of times a second on a disk file system can wait on the
// disk at every close (ext4 flushes a file that was truncated and written).
const char* baseDir() {
    const char* tmp = std::getenv("TMPDIR");
    if (tmp && *tmp) return tmp;
    if (access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
    return "/tmp";
}

// The one scratch directory; created once, removed at exit. A static is the
// only place a libFuzzer target can keep state between inputs.
struct ScratchDir {
    std::string path;
    ScratchDir() {
        std::string pattern = std::string(baseDir()) + "/vorlane-fuzz.XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("vorlane fuzz: scratch directory");
            std::abort();
        }
        path = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::string& fuzzScratchDir() {
    static ScratchDir dir;
    return dir.path;
}

std::string writeFuzzInput(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = fuzzScratchDir() + "/" + name;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || (size > 0 && std::fwrite(data, 1, size, out) != size) || std::fclose(out) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    return path;
}
