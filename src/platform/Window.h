// The game window over GLFW 3: a 640 x 480 window with an OpenGL 1.x
// (compatibility) context, full-screen on the primary monitor or an ordinary
// window, not resizable, no multisampling, titled "Vorlane", swap interval 0.
//
// When GLFW cannot start or the window cannot be opened (no display, no GL),
// one line naming the cause goes to standard error and the program exits
// with status 1 at once: without a window the game could never see Escape.
#pragma once

struct GLFWwindow;

enum class WindowMode { fullScreen, windowed };

GLFWwindow* openGameWindow(WindowMode mode);
