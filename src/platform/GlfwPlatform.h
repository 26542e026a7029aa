// GlfwPlatform: the Platform of the real game, over GLFW 3 and OpenGL 1.x.
//
// Keys are read into the Keys record right after each swap's event poll, so
// they change only at swaps (level-triggered; sticky keys off). A request to
// close the window reads as Escape held down.
#pragma once

#include <GL/gl.h>

#include "platform/BitmapFont.h"
#include "platform/Overlay.h"
#include "game/Platform.h"

struct GLFWwindow;

class GlfwPlatform : public Platform {
public:
    GlfwPlatform(GLFWwindow* window, const BitmapFont& font, GLuint viewTexture,
                 const CabinLayers& layers);

    const Keys& keys() const override { return keys_; }
    double getTime() override;
    void setTime(double seconds) override;
    void swapBuffers() override;
    void clear() override;
    void printText(float x, float y, const char* text, int count) override;
    void uploadView(const FrameImage& image) override;
    void drawView() override;
    void drawOverlay(int leftHand, int rightHand) override;

private:
    void readKeys();

    GLFWwindow* window_;
    const BitmapFont& font_;
    GLuint viewTexture_;
    CabinLayers layers_;
    Keys keys_;
};
