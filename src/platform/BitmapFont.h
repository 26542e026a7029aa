// BitmapFont: the game's one font, a 16 x 16 grid of glyph cells in a single
// texture, compiled into 256 display lists (one per byte value) so a whole
// string is drawn by one list call.
//
// Text is laid out on a virtual 640 x 480 screen in 16 x 16-unit cells; the
// pen starts at the origin of the current modelview matrix. Byte 10 is a line
// feed: it returns to the start of the line and moves down `lineHeight`.
// `print` leaves its scale on the caller's matrix, so callers bracket it with
// their own push and pop. Needs a current OpenGL context.
#pragma once

#include <GL/gl.h>

#include "game/TgaImage.h"

struct BitmapFont {
    int advance = 0;     // pen advance per character, virtual units
    int lineHeight = 0;  // line distance, virtual units
    GLuint texture = 0;
    GLuint listBase = 0;  // list listBase + c draws byte c
};

// Uploads the font image (decoded beforehand, so a missing or broken font
// stops the game before any window opens) and compiles the 256 lists.
void build(BitmapFont& font, const TgaImage& image, int advance, int lineHeight);

// Draws the first `count` bytes of `text` from the current pen position.
void print(const BitmapFont& font, const char* text, int count);
