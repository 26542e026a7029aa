#include "platform/Window.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string lastError;

void rememberError(int, const char* description) { lastError = description ? description : ""; }

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "vorlane: %s%s%s\n", what, lastError.empty() ? "" : ": ",
                 lastError.c_str());
    std::exit(1);
}

}  // namespace

GLFWwindow* openGameWindow(WindowMode mode) {
    glfwSetErrorCallback(rememberError);
    if (!glfwInit()) fail("cannot open a display (is DISPLAY set?)");

    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, 0);
    GLFWmonitor* monitor = mode == WindowMode::fullScreen ? glfwGetPrimaryMonitor() : nullptr;
    GLFWwindow* window = glfwCreateWindow(640, 480, "Vorlane", monitor, nullptr);
    if (window == nullptr) {
        glfwTerminate();
        fail("cannot open the 640x480 OpenGL window");
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    return window;
}
