/*
 * Opens the GLFW window and its OpenGL context, keeps the GameWindow's size, full-screen state and
 * pacing up to date, and ends each frame. openGameWindow stores the GameWindow's address as GLFW's
 * user pointer, so the key and framebuffer-size callbacks reach it. Those callbacks only set flags
 * or sizes. showFrame acts on the flags once a frame: screenshot, present, swap, pace, poll,
 * toggle, then prepareFrame for the next frame. Every change of full-screen state goes through
 * settle, which resets the swap interval, cursor, frame period and picture fit from that state.
 */
#include "platform/Window.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "game/FramePacing.h"
#include "game/ScreenshotFile.h"

namespace {

// GLFW's error callback carries no pointer of ours; the last message is
// kept here only to name the cause when the window cannot be opened.
std::string lastError;

// A null description is kept as empty, so fail then prints no colon.
void rememberError(int, const char* description) { lastError = description ? description : ""; }

// Prints "vorlane: what: cause" or, with no message remembered, just "vorlane: what", then exits
// with status 1.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "vorlane: %s%s%s\n", what, lastError.empty() ? "" : ": ",
                 lastError.c_str());
    std::exit(1);
}

// Valid once openGameWindow has set the user pointer, which it does before installing any
// callback.
GameWindow& gameWindowOf(GLFWwindow* handle) {
    return *static_cast<GameWindow*>(glfwGetWindowUserPointer(handle));
}

void onKey(GLFWwindow* handle, int key, int, int action, int mods) {
    if (action != GLFW_PRESS) return;  // a held key's repeats do nothing
    GameWindow& window = gameWindowOf(handle);
    // mods is a bit mask, so Alt with Shift or Ctrl also held still counts, on either Enter key.
    const bool altEnter = (key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER) && (mods & GLFW_MOD_ALT);
    if (altEnter || key == GLFW_KEY_F11) window.toggleAsked = true;
    if (key == GLFW_KEY_F12) window.screenshotAsked = true;
}

// Recomputes the picture's viewport from the stored framebuffer size; every size change ends here.
void refit(GameWindow& window) {
    window.screen = fitScreen(window.framebufferWidth, window.framebufferHeight,
                              window.options.integerScale);
}

void onFramebufferSize(GLFWwindow* handle, int width, int height) {
    GameWindow& window = gameWindowOf(handle);
    window.framebufferWidth = width;
    window.framebufferHeight = height;
    refit(window);
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The monitor holding the window's centre; the primary one when none does.
GLFWmonitor* monitorOf(const GameWindow& window) {
    GLFWmonitor* primary = glfwGetPrimaryMonitor();
    if (window.fullScreen) {
        GLFWmonitor* own = glfwGetWindowMonitor(window.handle);
        return own != nullptr ? own : primary;
    }
    int x = 0, y = 0, w = 0, h = 0;
    glfwGetWindowPos(window.handle, &x, &y);
    glfwGetWindowSize(window.handle, &w, &h);
    // The window's centre in screen coordinates: at (100, 50) with size 640 x 480 it is (420,
    // 290).
    const int cx = x + w / 2, cy = y + h / 2;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        int mx = 0, my = 0;
        glfwGetMonitorPos(monitors[i], &mx, &my);
        // Half-open ranges give a centre on the edge between two side-by-side monitors to the one
        // on the right; a monitor with no video mode is skipped.
        if (mode != nullptr && cx >= mx && cx < mx + mode->width && cy >= my && cy < my + mode->height) {
            return monitors[i];
        }
    }
    return primary;
}

bool classicOrUncapped(const WindowOptions& options) { return options.classic || options.uncapped; }

// The size full screen takes on `monitor`: its desktop mode, or 640 x 480
// when the mode is switched.
void fullScreenSize(const GameWindow& window, GLFWmonitor* monitor, int& width, int& height,
                    int& refresh) {
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    // Classic, switchMode or a missing mode all give the virtual 640 x 480 size with the refresh
    // rate left to GLFW.
    const bool keepDesktop = !window.options.classic && !window.options.switchMode && mode != nullptr;
    width = keepDesktop ? mode->width : virtualScreenWidth;
    height = keepDesktop ? mode->height : virtualScreenHeight;
    refresh = keepDesktop ? mode->refreshRate : GLFW_DONT_CARE;
}

// Everything that follows from being full screen or not, after a change.
void settle(GameWindow& window) {
    // Vsync (interval 1) unless classic or uncapped; the interval applies to the current context.
    glfwSwapInterval(classicOrUncapped(window.options) ? 0 : 1);
    const bool hideCursor = window.fullScreen && !window.options.classic;
    glfwSetInputMode(window.handle, GLFW_CURSOR, hideCursor ? GLFW_CURSOR_HIDDEN : GLFW_CURSOR_NORMAL);
    if (classicOrUncapped(window.options)) {
        // A period of 0 makes pace return at once.
        window.framePeriod = 0.0;
    } else {
        const GLFWvidmode* mode = glfwGetVideoMode(monitorOf(window));
        window.framePeriod = framePeriod(mode != nullptr ? mode->refreshRate : 0);
    }
    // Read back here rather than waiting for the size callback, so the fit matches the new mode or
    // window at once; on a high-density display this differs from the window size.
    glfwGetFramebufferSize(window.handle, &window.framebufferWidth, &window.framebufferHeight);
    refit(window);
}

// Ready for the game to draw: into the canvas, or straight into the
// picture's viewport with the bars around it cleared to black (the clear
// colour is never set): a new back buffer holds anything there. At 1:1 the
// canvas would only be copied pixel for pixel, so the game draws straight
// into the window then, as it does without a canvas.
void prepareFrame(GameWindow& window) {
    const bool oneToOne =
        window.screen.width == virtualScreenWidth && window.screen.height == virtualScreenHeight;
    window.onCanvas = window.canvas.framebuffer != 0 && !oneToOne;
    if (window.onCanvas) {
        beginCanvasFrame(window.canvas);
        return;
    }
    const ScreenRect& s = window.screen;
    glViewport(s.x, s.y, s.width, s.height);
    const int fw = window.framebufferWidth, fh = window.framebufferHeight;
    // The left and right bars span the full height, and the bottom and top ones only the picture's
    // width, so no corner is cleared twice. At 1920 x 1080 with a 1440 x 1080 picture at x 240,
    // only the two 240-wide side bars are non-empty.
    const ScreenRect bars[] = {
        {0, 0, s.x, fh},                                          // left
        {s.x + s.width, 0, fw - s.x - s.width, fh},               // right
        {s.x, 0, s.width, s.y},                                   // bottom
        {s.x, s.y + s.height, s.width, fh - s.y - s.height},      // top
    };
    bool scissor = false;
    for (const ScreenRect& bar : bars) {
        if (bar.width <= 0 || bar.height <= 0) continue;
        // Scissoring is enabled only if some bar is non-empty and is disabled afterwards, so the
        // game's drawing is not clipped.
        if (!scissor) glEnable(GL_SCISSOR_TEST);
        scissor = true;
        glScissor(bar.x, bar.y, bar.width, bar.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
}

void takeScreenshot(const GameWindow& window) {
    const ScreenRect& s = window.screen;
    // The canvas is read at the virtual size; otherwise the back buffer is read over the viewport
    // at its own size. Both run before the swap, while this frame's picture is still there.
    const std::vector<uint8_t> picture =
        window.onCanvas
            ? sampleScreen(readCanvas(window.canvas), virtualScreenWidth, virtualScreenHeight)
            : sampleScreen(readBackBuffer(s), s.width, s.height);
    const std::string path = writeScreenshot(picture, window.options.screenshotDir);
    // An empty path means nothing was written; the callback is optional.
    if (!path.empty() && window.screenshotTaken) window.screenshotTaken(path);
}

// One line a second: frames shown over the time they took.
void countFrame(GameWindow& window) {
    const double now = steadySeconds();
    ++window.framesCounted;
    // For example, 61 frames over 1.02 seconds prints 59.8.
    if (now - window.countStart < 1.0) return;
    std::fprintf(stderr, "vorlane: %.1f frames a second\n", window.framesCounted / (now - window.countStart));
    window.framesCounted = 0;
    window.countStart = now;
}

void pace(GameWindow& window) {
    if (window.framePeriod <= 0.0) return;
    const double now = steadySeconds();
    // Sleeps only while the returned start time is still ahead of now.
    window.nextFrame = nextFrameStart(window.nextFrame, now, window.framePeriod);
    if (window.nextFrame > now) {
        std::this_thread::sleep_for(std::chrono::duration<double>(window.nextFrame - now));
    }
}

}  // namespace

WindowOptions windowOptions(const Settings& settings) {
    WindowOptions options;
    options.fullScreen = settings.fullScreen;
    options.switchMode = settings.switchMode;
    options.integerScale = settings.integerScale;
    options.uncapped = settings.uncapped;
    options.classic = settings.classic;
    options.frameRate = settings.frameRate;
    options.screenshotDir = settings.screenshotDir;
    return options;
}

void openGameWindow(GameWindow& window, const WindowOptions& options) {
    window.options = options;
    glfwSetErrorCallback(rememberError);
    if (!glfwInit()) fail("cannot open a display (is DISPLAY set?)");
    // Mappings for pads GLFW's own database does not know, in SDL's format.
    if (const char* mappings = std::getenv("SDL_GAMECONTROLLERCONFIG")) glfwUpdateGamepadMappings(mappings);

    // Classic gets a fixed-size window that is not scaled to the monitor's content scale.
    glfwWindowHint(GLFW_RESIZABLE, options.classic ? GLFW_FALSE : GLFW_TRUE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, options.classic ? GLFW_FALSE : GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 0);
    // A null monitor means a window; a monitor means full screen on the primary one.
    GLFWmonitor* monitor = options.fullScreen ? glfwGetPrimaryMonitor() : nullptr;
    int width = virtualScreenWidth, height = virtualScreenHeight, refresh = GLFW_DONT_CARE;
    if (monitor != nullptr) {
        fullScreenSize(window, monitor, width, height, refresh);
        glfwWindowHint(GLFW_REFRESH_RATE, refresh);
    }
    window.handle = glfwCreateWindow(width, height, "Vorlane", monitor, nullptr);
    if (window.handle == nullptr) {
        glfwTerminate();
        fail("cannot open the OpenGL window");
    }
    window.fullScreen = monitor != nullptr;
    // Set before the callbacks are installed. The window's address must stay fixed, which
    // GameWindow's deleted copy operations help keep.
    glfwSetWindowUserPointer(window.handle, &window);
    glfwSetKeyCallback(window.handle, onKey);
    glfwSetFramebufferSizeCallback(window.handle, onFramebufferSize);
    // The context must be current before settle sets the swap interval and before the canvas makes
    // its GL objects.
    glfwMakeContextCurrent(window.handle);
    settle(window);
    // Classic draws straight into its 640 x 480 window, as it always did.
    if (!options.classic) makeScreenCanvas(window.canvas);
    // Pacing and frame counting both start from this moment.
    window.nextFrame = steadySeconds();
    window.countStart = window.nextFrame;
    prepareFrame(window);
}

void setFullScreen(GameWindow& window, bool on) {
    // Asking for the current state does nothing, so settle is not rerun.
    if (on == window.fullScreen) return;
    if (on) {
        GLFWmonitor* monitor = monitorOf(window);
        // The windowed position and size are saved first, so leaving full screen can restore them.
        glfwGetWindowPos(window.handle, &window.windowX, &window.windowY);
        glfwGetWindowSize(window.handle, &window.windowWidth, &window.windowHeight);
        int width = 0, height = 0, refresh = 0;
        fullScreenSize(window, monitor, width, height, refresh);
        glfwSetWindowMonitor(window.handle, monitor, 0, 0, width, height, refresh);
    } else {
        if (window.windowWidth <= 0) {
            // Started full screen: a 640 x 480 window (times the monitor's
            // content scale) in the middle of the monitor.
            GLFWmonitor* monitor = monitorOf(window);
            float sx = 1.0f, sy = 1.0f;
            if (!window.options.classic) glfwGetMonitorContentScale(monitor, &sx, &sy);
            window.windowWidth = static_cast<int>(virtualScreenWidth * sx);
            window.windowHeight = static_cast<int>(virtualScreenHeight * sy);
            int mx = 0, my = 0;
            glfwGetMonitorPos(monitor, &mx, &my);
            const GLFWvidmode* mode = glfwGetVideoMode(monitor);
            // Centred on the monitor: on a 1920-wide mode a 640-wide window sits at mx + 640.
            window.windowX = mx + (mode != nullptr ? (mode->width - window.windowWidth) / 2 : 0);
            window.windowY = my + (mode != nullptr ? (mode->height - window.windowHeight) / 2 : 0);
        }
        glfwSetWindowMonitor(window.handle, nullptr, window.windowX, window.windowY,
                             window.windowWidth, window.windowHeight, GLFW_DONT_CARE);
    }
    window.fullScreen = on;
    // The new mode or window changes the framebuffer, refresh rate and cursor rule, so everything
    // is settled again.
    settle(window);
}

void showFrame(GameWindow& window) {
    // Runs before presentCanvas and the swap, so the picture saved is the frame just drawn.
    if (window.screenshotAsked) {
        window.screenshotAsked = false;
        takeScreenshot(window);
    }
    if (window.onCanvas) {
        presentCanvas(window.canvas, window.framebufferWidth, window.framebufferHeight, window.screen);
    }
    glfwSwapBuffers(window.handle);
    if (window.options.frameRate) countFrame(window);
    pace(window);
    // Polled after the pacing sleep, so keys pressed during it are handled at this frame's end.
    glfwPollEvents();
    if (window.toggleAsked) {
        window.toggleAsked = false;
        // Toggled before prepareFrame, so the next frame is set up for the new size.
        setFullScreen(window, !window.fullScreen);
    }
    prepareFrame(window);
}
