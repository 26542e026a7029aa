// The game window over GLFW 3: an OpenGL 1.x (compatibility) context, no
// multisampling, titled "Vorlane", and how the game's 640 x 480 screen
// reaches the monitor.
//
// The game draws its 640 x 480 screen off screen (platform/ScreenCanvas.h),
// which is then drawn into one viewport, the 4:3 fit of the framebuffer
// (game/ScreenFit.h), with black bars around it (when that viewport is
// 640 x 480 itself the game draws straight into it); the window can be resized
// at any time and sizes are taken from the framebuffer, so a high-density
// display gets all its pixels. Full screen covers the monitor at the
// desktop's own resolution (no video-mode switch) and hides the cursor, or,
// asked for, switches the monitor to a 640 x 480 mode. Alt+Enter and F11
// toggle full screen and F12 takes a screenshot; they are key events, seen
// even when pressed and released between two frames, and acted on at the
// next frame's end. Frames are paced to the display: vsync, and a sleep
// that caps them at the monitor's refresh rate where the swap does not wait.
//
// Classic presentation is the first release's exactly: a fixed 640 x 480
// window, or full screen in a 640 x 480 display mode, drawn into directly,
// swap interval 0 and no cap; only the toggle and screenshot keys are added.
//
// When GLFW cannot start or the window cannot be opened (no display, no GL),
// one line naming the cause goes to standard error and the program exits
// with status 1 at once: without a window the game could never see Escape.
#pragma once

#include <functional>
#include <string>

#include "game/ScreenFit.h"
#include "game/Settings.h"
#include "platform/ScreenCanvas.h"

struct GLFWwindow;

struct WindowOptions {
    bool fullScreen = true;     // start full screen
    bool switchMode = false;    // full screen takes a 640 x 480 display mode
    bool integerScale = false;  // whole multiples of 640 x 480 only
    bool uncapped = false;      // swap interval 0 and no sleep
    bool classic = false;       // the first release's presentation (above)
    bool frameRate = false;     // a line on standard error every second
    std::string screenshotDir;  // the setting; empty: the pictures directory
};

// The window's options from the player's settings.
WindowOptions windowOptions(const Settings& settings);

// The open window and what it shows. Made once by the entry function and
// kept at one address (GLFW's callbacks find it through the window).
struct GameWindow {
    GLFWwindow* handle = nullptr;
    WindowOptions options;
    bool fullScreen = false;
    // Where the window goes back to on leaving full screen, in screen
    // coordinates; width 0 until known (the game started full screen).
    int windowX = 0;
    int windowY = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    int framebufferWidth = 0;
    int framebufferHeight = 0;
    ScreenRect screen;  // the picture's viewport in the framebuffer
    ScreenCanvas canvas;  // where the game draws when scaled; none in classic
    bool onCanvas = false;  // this frame is drawn into the canvas
    // Keys seen since the last frame's end.
    bool toggleAsked = false;
    bool screenshotAsked = false;
    // Pacing: seconds per frame (0: no cap) and, on the steady clock, when
    // the next frame may start.
    double framePeriod = 0.0;
    double nextFrame = 0.0;
    // Frames shown since `countStart` (steady clock), for the frame rate.
    int framesCounted = 0;
    double countStart = 0.0;
    // Told the path of each screenshot written (the entry function prints it).
    std::function<void(const std::string& path)> screenshotTaken;

    GameWindow() = default;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
};

// Opens the window with its context current, ready for the first frame
// (viewport set, bars black).
void openGameWindow(GameWindow& window, const WindowOptions& options);

// Ends a frame: the screenshot if F12 asked for one, the swap, the pacing
// sleep, the event poll (keys, resizes), a full-screen toggle if asked for,
// then the viewport and black bars for the next frame.
void showFrame(GameWindow& window);

// Full screen on or off (what Alt+Enter and F11 do).
void setFullScreen(GameWindow& window, bool on);
