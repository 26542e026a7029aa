// The view's OpenGL side: the frame image goes up into the view texture and
// the used 320 x 240 block is stretched over the whole window.
#pragma once

#include <GL/gl.h>

#include "render/FrameImage.h"

// Binds the view texture and replaces its level-0 image with the whole
// 512 x 512 frame image.
void uploadView(GLuint viewTexture, const FrameImage& image);

// Alpha test off, then the view quad over the window (texture already bound
// by uploadView).
void drawView();
