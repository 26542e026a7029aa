// Framebuffer objects are OpenGL 3.0 (and GL_ARB_framebuffer_object); the
// system's GL library exports them, and makeScreenCanvas checks the context
// has them before any is called.
#define GL_GLEXT_PROTOTYPES
#include "platform/ScreenCanvas.h"

#include <GL/glext.h>
#include <GLFW/glfw3.h>

namespace {

constexpr int textureWidth = 1024;
constexpr int textureHeight = 512;
// The used block of the texture: 640/1024 and 480/512.
constexpr float usedU = 0.625f;
constexpr float usedV = 0.9375f;

}  // namespace

bool makeScreenCanvas(ScreenCanvas& canvas) {
    GLFWwindow* current = glfwGetCurrentContext();
    const bool supported = current != nullptr &&
                           (glfwGetWindowAttrib(current, GLFW_CONTEXT_VERSION_MAJOR) >= 3 ||
                            glfwExtensionSupported("GL_ARB_framebuffer_object"));
    if (!supported) return false;

    GLint oldTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldTexture);
    glGenTextures(1, &canvas.texture);
    glBindTexture(GL_TEXTURE_2D, canvas.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, textureWidth, textureHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(oldTexture));

    glGenFramebuffers(1, &canvas.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, canvas.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, canvas.texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &canvas.framebuffer);
        glDeleteTextures(1, &canvas.texture);
        canvas = ScreenCanvas{};
        return false;
    }
    glClear(GL_COLOR_BUFFER_BIT);  // black, as a new window starts
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void beginCanvasFrame(const ScreenCanvas& canvas) {
    glBindFramebuffer(GL_FRAMEBUFFER, canvas.framebuffer);
    glViewport(0, 0, virtualScreenWidth, virtualScreenHeight);
}

void presentCanvas(const ScreenCanvas& canvas, int width, int height, const ScreenRect& screen) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT);  // the bars (the clear colour is never set: black)
    if (screen.width <= 0 || screen.height <= 0) return;
    glViewport(screen.x, screen.y, screen.width, screen.height);
    // The game's own state (alpha test on or off, the bound texture) carries
    // over from frame to frame, so it is put back afterwards. The texture
    // environment stays GL_REPLACE: the canvas's colours unchanged.
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, canvas.texture);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(-1, -1);
    glTexCoord2f(0.0f, usedV);
    glVertex2i(-1, 1);
    glTexCoord2f(usedU, 0.0f);
    glVertex2i(1, -1);
    glTexCoord2f(usedU, usedV);
    glVertex2i(1, 1);
    glEnd();
    glPopAttrib();
}

std::vector<uint8_t> readCanvas(const ScreenCanvas& canvas) {
    std::vector<uint8_t> rgb(size_t{virtualScreenWidth} * virtualScreenHeight * 3);
    GLint old = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    glBindFramebuffer(GL_FRAMEBUFFER, canvas.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, virtualScreenWidth, virtualScreenHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    return rgb;
}

std::vector<uint8_t> readBackBuffer(const ScreenRect& screen) {
    if (screen.width <= 0 || screen.height <= 0) return {};
    std::vector<uint8_t> rgb(size_t(screen.width) * size_t(screen.height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);  // rows packed tight, whatever the width
    glReadBuffer(GL_BACK);
    glReadPixels(screen.x, screen.y, screen.width, screen.height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}
