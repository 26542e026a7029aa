#include "platform/GlfwPlatform.h"

#include <GLFW/glfw3.h>

#include "platform/ViewGL.h"

GlfwPlatform::GlfwPlatform(GLFWwindow* window, const BitmapFont& font, GLuint viewTexture,
                           const CabinLayers& layers)
    : window_(window), font_(font), viewTexture_(viewTexture), layers_(layers) {
    readKeys();
}

double GlfwPlatform::getTime() { return glfwGetTime(); }

void GlfwPlatform::setTime(double seconds) { glfwSetTime(seconds); }

void GlfwPlatform::swapBuffers() {
    glfwSwapBuffers(window_);
    glfwPollEvents();
    readKeys();
}

void GlfwPlatform::readKeys() {
    auto down = [this](int key) { return glfwGetKey(window_, key) == GLFW_PRESS; };
    // Closing the window asks to leave the way Escape does, so the game ends
    // through its one way out instead of running on without a window.
    keys_.escape = down(GLFW_KEY_ESCAPE) || glfwWindowShouldClose(window_);
    keys_.w = down(GLFW_KEY_W);
    keys_.s = down(GLFW_KEY_S);
    keys_.p = down(GLFW_KEY_P);
    keys_.left = down(GLFW_KEY_LEFT);
    keys_.right = down(GLFW_KEY_RIGHT);
    keys_.up = down(GLFW_KEY_UP);
    keys_.down = down(GLFW_KEY_DOWN);
}

void GlfwPlatform::clear() { glClear(GL_COLOR_BUFFER_BIT); }

void GlfwPlatform::printText(float x, float y, const char* text, int count) {
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    print(font_, text, count);
    glPopMatrix();
}

void GlfwPlatform::uploadView(const FrameImage& image) { ::uploadView(viewTexture_, image); }

void GlfwPlatform::drawView() { ::drawView(); }

void GlfwPlatform::drawOverlay(int leftHand, int rightHand) {
    ::drawOverlay(layers_, leftHand, rightHand, [] { return glfwGetTime(); });
}
