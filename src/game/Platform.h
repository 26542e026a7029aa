// Platform: the seam between the game's phase sequence and the machine.
//
// The phases see the keyboard, the library clock, the buffer swap and a few
// drawing operations only through this interface. The real one (GlfwPlatform)
// talks to GLFW and OpenGL; tests drive the phases with a scripted one and no
// window.
//
// Keys change only at `swapBuffers` (the swap polls the window's events), so
// every test between two swaps sees the same keys. All positions are in
// normalised window coordinates (-1..1, y up).
#pragma once

#include "render/FrameImage.h"
#include "flight/Keys.h"

class Platform {
public:
    virtual ~Platform() = default;

    // The keys as of the last swap.
    virtual const Keys& keys() const = 0;

    // The library clock, seconds.
    virtual double getTime() = 0;
    virtual void setTime(double seconds) = 0;

    // Shows the drawn frame, then polls events (which refreshes `keys`).
    virtual void swapBuffers() = 0;

    // Clears the colour buffer (to black: the clear colour is never set).
    virtual void clear() = 0;

    // Prints the first `count` bytes of `text` with the bitmap font, the
    // lower-left corner of the first cell at (x, y); lines go down 16 pixels.
    virtual void printText(float x, float y, const char* text, int count) = 0;

    // Sends the whole frame image to the view texture.
    virtual void uploadView(const FrameImage& image) = 0;

    // Alpha test off; the used block of the view texture over the window.
    virtual void drawView() = 0;

    // Alpha test on; the cabin frame, both hands and the top layer.
    virtual void drawOverlay(int leftHand, int rightHand) = 0;
};
