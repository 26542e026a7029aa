// ScreenCanvas: the game's 640 x 480 screen drawn off screen, then scaled
// into the window.
//
// Everything the game draws (text, view, cabin) goes into a 640 x 480
// framebuffer object exactly as it went into the first release's 640 x 480
// window, so the picture is the same pixel for pixel at any window size;
// at the end of the frame it is drawn into the window's 4:3 viewport with
// nearest sampling (sharp, and even at whole multiples) over black bars.
// A screenshot reads the canvas itself.
//
// Needs framebuffer objects (OpenGL 3.0 or GL_ARB_framebuffer_object); where
// there are none the window draws the picture straight into its viewport.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "game/ScreenFit.h"

struct ScreenCanvas {
    GLuint framebuffer = 0;  // 0: no canvas
    GLuint texture = 0;      // 1024 x 512; the picture is its lower-left 640 x 480
};

// Makes the canvas, black; false (and nothing made) when the context has no
// framebuffer objects.
bool makeScreenCanvas(ScreenCanvas& canvas);

// The game draws into the canvas from here on: bound, viewport 640 x 480.
void beginCanvasFrame(const ScreenCanvas& canvas);

// Draws the canvas into the window's framebuffer (`width` x `height`),
// into `screen`, black around it. Leaves the window's framebuffer bound and
// every state the game sets (alpha test, texture binding) as it was.
void presentCanvas(const ScreenCanvas& canvas, int width, int height, const ScreenRect& screen);

// The canvas's 640 x 480 pixels, RGB, rows bottom first.
std::vector<uint8_t> readCanvas(const ScreenCanvas& canvas);

// Without a canvas: the pixels of `screen` in the back buffer (the frame
// about to be shown), RGB, rows bottom first.
std::vector<uint8_t> readBackBuffer(const ScreenRect& screen);
