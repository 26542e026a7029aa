#include "platform/GlfwPlatform.h"

#include <GLFW/glfw3.h>

#include "game/GamepadKeys.h"
#include "platform/ViewGL.h"

namespace {

GamepadState gamepadStateOf(const GLFWgamepadstate& s) {
    GamepadState pad;
    pad.leftX = s.axes[GLFW_GAMEPAD_AXIS_LEFT_X];
    pad.leftY = s.axes[GLFW_GAMEPAD_AXIS_LEFT_Y];
    pad.leftTrigger = s.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER];
    pad.rightTrigger = s.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER];
    pad.a = s.buttons[GLFW_GAMEPAD_BUTTON_A] == GLFW_PRESS;
    pad.b = s.buttons[GLFW_GAMEPAD_BUTTON_B] == GLFW_PRESS;
    pad.back = s.buttons[GLFW_GAMEPAD_BUTTON_BACK] == GLFW_PRESS;
    pad.start = s.buttons[GLFW_GAMEPAD_BUTTON_START] == GLFW_PRESS;
    return pad;
}

}  // namespace

GlfwPlatform::GlfwPlatform(GameWindow& window, const PlatformParts& parts, bool invertPitch)
    : window_(window), parts_(parts), invertPitch_(invertPitch) {
    readKeys();
}

double GlfwPlatform::getTime() { return glfwGetTime(); }

void GlfwPlatform::setTime(double seconds) { glfwSetTime(seconds); }

void GlfwPlatform::swapBuffers() {
    showFrame(window_);
    readKeys();
}

void GlfwPlatform::readKeys() {
    GLFWwindow* handle = window_.handle;
    auto down = [handle](int key) { return glfwGetKey(handle, key) == GLFW_PRESS; };
    Keys keys;
    // Closing the window asks to leave the way Escape does, so the game ends
    // through its one way out instead of running on without a window.
    keys.escape = down(GLFW_KEY_ESCAPE) || glfwWindowShouldClose(handle);
    keys.w = down(GLFW_KEY_W);
    keys.s = down(GLFW_KEY_S);
    keys.p = down(GLFW_KEY_P);
    keys.left = down(GLFW_KEY_LEFT);
    keys.right = down(GLFW_KEY_RIGHT);
    keys.up = down(GLFW_KEY_UP);
    keys.down = down(GLFW_KEY_DOWN);
    // Pads are read as the keys are, once per frame after the poll; one
    // without a known mapping reads as nothing held.
    for (int pad = GLFW_JOYSTICK_1; pad <= GLFW_JOYSTICK_LAST; ++pad) {
        GLFWgamepadstate state;
        if (glfwGetGamepadState(pad, &state)) addKeys(keys, gamepadKeys(gamepadStateOf(state)));
    }
    if (invertPitch_) invertPitch(keys);
    keys_ = keys;
}

void GlfwPlatform::clear() { glClear(GL_COLOR_BUFFER_BIT); }

void GlfwPlatform::printText(float x, float y, const char* text, int count) {
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    print(*parts_.font, text, count);
    glPopMatrix();
}

void GlfwPlatform::uploadView(const FrameImage& image) { ::uploadView(parts_.viewTexture, image); }

void GlfwPlatform::drawView() { ::drawView(); }

void GlfwPlatform::drawOverlay(int leftHand, int rightHand) {
    ::drawOverlay(parts_.layers, leftHand, rightHand, [] { return glfwGetTime(); });
}
