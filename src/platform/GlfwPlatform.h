// GlfwPlatform: the Platform of the real game, over GLFW 3 and OpenGL 1.x.
//
// Keys are read into the Keys record right after each frame's event poll,
// so they change only at swaps (level-triggered; sticky keys off). Every
// connected gamepad GLFW knows a mapping for adds its keys to the
// keyboard's (game/GamepadKeys.h); with inverted pitch Up and Down then
// change places. A request to close the window reads as Escape held down.
#pragma once

#include <GL/gl.h>

#include "platform/BitmapFont.h"
#include "platform/Overlay.h"
#include "platform/Window.h"
#include "game/Platform.h"

// What the platform draws with, made by start-up.
struct PlatformParts {
    const BitmapFont* font = nullptr;
    GLuint viewTexture = 0;
    CabinLayers layers;
};

class GlfwPlatform : public Platform {
public:
    GlfwPlatform(GameWindow& window, const PlatformParts& parts, bool invertPitch);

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

    GameWindow& window_;
    PlatformParts parts_;
    bool invertPitch_;
    Keys keys_;
};
