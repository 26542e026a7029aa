// ScreenshotFile: the 640 x 480 picture of a screenshot, where it goes and
// how it is written.
//
// The window may show the picture at any size; a screenshot always holds
// the 640 x 480 screen the game draws. The platform reads the picture's
// viewport back and `sampleScreen` takes, for each of the 640 x 480 pixels,
// the framebuffer pixel under its centre (at 1:1 that is the pixel itself).
//
// Files are PNG (stb_image_write), named by local date and time,
// "vorlane-2024-05-01-12-30-45.png", with "-2", "-3", ... when the name is
// taken (two shots in one second). The directory is the setting when given
// (a leading "~/" means the home directory), else the XDG pictures
// directory (XDG_PICTURES_DIR in user-dirs.dirs), else ~/Pictures; it is
// created when missing, and when that fails the working directory is used.
// Every failure gives one line on standard error naming the path and the
// reason.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// The viewport's pixels (`width` x `height`, RGB, rows bottom first as
// OpenGL reads them) sampled to 640 x 480 RGB, rows top first as PNG wants.
std::vector<uint8_t> sampleScreen(const std::vector<uint8_t>& rgb, int width, int height);

// "vorlane-YYYY-MM-DD-HH-MM-SS.png"; `copy` 1 or more adds "-(copy + 1)".
std::string screenshotName(const std::tm& localTime, int copy);

// The XDG pictures directory as user-dirs.dirs states it (its text given),
// "$HOME" expanded; empty when the file does not name one usably.
std::string picturesFromUserDirs(const std::string& userDirsText, const std::string& home);

// The directory the setting asks for, or the default, before any is created.
// `userDirsText` is the text of user-dirs.dirs (empty when none).
std::string screenshotDirectory(const std::string& setting, const std::string& userDirsText,
                                const std::string& home);

// Writes the 640 x 480 RGB picture (rows top first) as a new PNG file in the
// screenshot directory; `setting` as for screenshotDirectory, the rest read
// from the environment (HOME, XDG_CONFIG_HOME) and the clock. Returns the
// file's path, or empty after one line on standard error.
std::string writeScreenshot(const std::vector<uint8_t>& picture, const std::string& setting);
