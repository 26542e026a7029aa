/*
 * Turns a read-back viewport into a fixed virtual-screen RGB picture and writes it as a new PNG
 * file. sampleScreen gives the picture that writeScreenshot takes. writeScreenshot reads HOME and
 * XDG_CONFIG_HOME and loads user-dirs.dirs. It then resolves the directory through
 * screenshotDirectory and picturesFromUserDirs and creates that directory. It encodes the PNG in
 * memory and only then claims a free date-and-time name with an exclusive create. Each failure
 * ends with one line on standard error and an empty result.
 */
#include "game/ScreenshotFile.h"

#include <fcntl.h>
#include <ini.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "game/DataFile.h"
#include "game/ScreenFit.h"

namespace {

// Copy 0 has no suffix and copy 999 ends in "-1000", so names run from the bare one up to "-1000".
constexpr int maxCopies = 1000;  // names tried within one second
// Passed to readDataFile as the most it may read from user-dirs.dirs.
constexpr uint64_t maxUserDirsBytes = 64 * 1024;

// An unset variable and one set to the empty string both give the fallback, so an empty HOME
// counts as no home.
std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : fallback;
}

// "~/x" to HOME/x; anything else as it is.
std::string expandHome(const std::string& path, const std::string& home) {
    // Only "~" and a "~/" prefix match (rfind at 0 is a prefix test), so "~user/x" or "x/~" come
    // back unchanged.
    if (path == "~") return home;
    if (path.rfind("~/", 0) == 0 && !home.empty()) return home + path.substr(1);
    return path;
}

// inih handler, called once per name=value pair. Only keys outside any section count, and a later
// XDG_PICTURES_DIR line overwrites an earlier one. It returns nonzero so inih goes on parsing.
int takePicturesDir(void* user, const char* section, const char* name, const char* value) {
    if (section[0] == '\0' && std::strcmp(name, "XDG_PICTURES_DIR") == 0) {
        *static_cast<std::string*>(user) = value;
    }
    return 1;
}

void report(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "vorlane: %s: %s\n", path.c_str(), why.c_str());
}

// stb_image_write calls this once per chunk. Appending each chunk to the vector given as context
// puts the whole PNG in memory before any file is touched.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Creates a file of that name only if there is none; -1 with errno when
// it cannot (EEXIST: taken).
int createNew(const std::string& path) {
    // With O_EXCL, the existence check and the creation are one step, so two shots in the same
    // second cannot overwrite each other. The 0644 mode is further narrowed by the umask.
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

// write may take fewer bytes than asked, so it loops until all are out. EINTR is retried. A return
// of 0 ends the loop as a failure rather than spinning, and errno is left for the caller.
bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// Nearest-neighbour sampling by pixel centre. With a 1280 x 960 viewport, x = 0 gives sx =
// 1*1280/1280 = 1 and x = 639 gives 1279. At 640 wide, sx = (2x+1)/2 = x.
std::vector<uint8_t> sampleScreen(const std::vector<uint8_t>& rgb, int width, int height) {
    std::vector<uint8_t> picture(size_t{virtualScreenWidth} * virtualScreenHeight * 3, 0);
    // A nonpositive size or a buffer too short for width x height gives an all-black picture
    // instead of reading past rgb.
    if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height) * 3) return picture;
    for (int y = 0; y < virtualScreenHeight; ++y) {
        // Row y from the top is row (479 - y) from the bottom; its centre
        // (row + 0.5) scaled to the viewport, in whole numbers.
        const int64_t fromBottom = virtualScreenHeight - 1 - y;
        // The numerator is at most (2*479+1)*height, so sy stays within 0..height-1. For y = 0 at
        // height 960, sy = 959*960/960 = 959, the top row of the bottom-first buffer.
        const int64_t sy = (2 * fromBottom + 1) * height / (2 * virtualScreenHeight);
        for (int x = 0; x < virtualScreenWidth; ++x) {
            const int64_t sx = (2 * int64_t{x} + 1) * width / (2 * virtualScreenWidth);
            // sx is within 0..width-1 by the same bound as sy, so this index stays inside the
            // width x height x 3 bytes checked above.
            const uint8_t* from = &rgb[size_t(sy * width + sx) * 3];
            uint8_t* to = &picture[(size_t(y) * virtualScreenWidth + size_t(x)) * 3];
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return picture;
}

// tm_year counts from 1900 and tm_mon from 0. copy 0 gives no suffix, copy 1 gives "-2" and copy 2
// gives "-3".
std::string screenshotName(const std::tm& t, int copy) {
    char name[80];
    std::snprintf(name, sizeof name, "vorlane-%04d-%02d-%02d-%02d-%02d-%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    std::string text = name;
    if (copy > 0) text += "-" + std::to_string(copy + 1);
    return text + ".png";
}

std::string picturesFromUserDirs(const std::string& userDirsText, const std::string& home) {
    std::string value;
    // The parse result is not checked. value holds whatever the handler last stored, and stays
    // empty when no key matched.
    ini_parse_string(userDirsText.c_str(), takePicturesDir, &value);
    // The file's own form: "$HOME/Pictures" or "/an/absolute/path", quoted.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    // Only a leading "$HOME" is replaced: "$HOME/Pictures" with home "/home/a" becomes
    // "/home/a/Pictures". A "$HOME" value with no home known yields nothing.
    if (value.rfind("$HOME", 0) == 0) {
        if (home.empty()) return "";
        value = home + value.substr(5);
    }
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    // Relative paths are not allowed there; the home directory itself is
    // how the file says "no such directory".
    if (value.empty() || value.front() != '/' || value == home) return "";
    return value;
}

// The choice order is the setting, then the pictures directory from user-dirs.dirs, then
// ~/Pictures, then the working directory.
std::string screenshotDirectory(const std::string& setting, const std::string& userDirsText,
                                const std::string& home) {
    // A setting wins even when user-dirs.dirs names a directory. A relative setting stays relative
    // to the working directory.
    if (!setting.empty()) return expandHome(setting, home);
    const std::string pictures = picturesFromUserDirs(userDirsText, home);
    if (!pictures.empty()) return pictures;
    if (!home.empty()) return home + "/Pictures";
    return ".";
}

std::string writeScreenshot(const std::vector<uint8_t>& picture, const std::string& setting) {
    const std::string home = envOr("HOME", "");
    std::string userDirs;
    // As for the config file: a relative XDG_CONFIG_HOME is ignored.
    std::string configHome = envOr("XDG_CONFIG_HOME", "");
    // An empty or relative XDG_CONFIG_HOME falls back to HOME/.config. With no HOME either,
    // user-dirs.dirs is not read at all.
    if (configHome.empty() || configHome[0] != '/') configHome = home.empty() ? "" : home + "/.config";
    if (!configHome.empty()) {
        std::vector<uint8_t> bytes;
        std::string why;
        // Missing or unreadable: the default place is used, quietly.
        if (readDataFile(configHome + "/user-dirs.dirs", maxUserDirsBytes, bytes, why)) {
            userDirs.assign(bytes.begin(), bytes.end());
        }
    }
    std::string directory = screenshotDirectory(setting, userDirs, home);
    std::error_code error;
    // The error_code form does not throw, and a directory that already exists is not an error.
    std::filesystem::create_directories(directory, error);
    if (error) {
        report(directory, "cannot create the screenshot directory (" + error.message() +
                              "); writing to the working directory");
        // The working directory is used as it is; it is not created or checked.
        directory = ".";
    }

    std::vector<uint8_t> png;
    // The size check comes before the encoder reads width*height*3 bytes from picture. The row
    // stride is three bytes per pixel, and a return of 0 means the encoding failed.
    if (picture.size() != size_t{virtualScreenWidth} * virtualScreenHeight * 3 ||
        stbi_write_png_to_func(appendBytes, &png, virtualScreenWidth, virtualScreenHeight, 3,
                               picture.data(), virtualScreenWidth * 3) == 0) {
        report(directory, "screenshot not written: the picture could not be encoded");
        return "";
    }

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a local tm without the shared static buffer that localtime uses. The clock
    // is read after encoding, so the name shows when the file was written.
    localtime_r(&now, &local);
    for (int copy = 0; copy < maxCopies; ++copy) {
        const std::string path = directory + "/" + screenshotName(local, copy);
        const int fd = createNew(path);
        // A taken name moves on to the next copy. Any other error, such as a missing permission,
        // stops at once.
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            report(path, std::string("cannot create the screenshot: ") + std::strerror(errno));
            return "";
        }
        const bool written = writeAll(fd, png);
        // Saved before close, which may change errno.
        const int writeError = errno;
        // close can report a write failure that write did not. The message gives close's errno
        // when the writing succeeded and write's otherwise. The file is removed so no partial PNG
        // stays behind.
        if (close(fd) != 0 || !written) {
            report(path, std::string("cannot write the screenshot: ") +
                             std::strerror(written ? errno : writeError));
            unlink(path.c_str());
            return "";
        }
        return path;
    }
    report(directory, "screenshot not written: every name for this second is taken");
    return "";
}
