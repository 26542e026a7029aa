#include "platform/BitmapFont.h"

#include "render/GlyphCell.h"
#include "platform/TextureLoader.h"

void build(BitmapFont& font, const TgaImage& image, int advance, int lineHeight) {
    font.advance = advance;
    font.lineHeight = lineHeight;

    glGenTextures(1, &font.texture);
    glBindTexture(GL_TEXTURE_2D, font.texture);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    uploadTextureImage(image);

    font.listBase = glGenLists(256);
    for (int c = 0; c < 256; ++c) {
        glNewList(font.listBase + c, GL_COMPILE);
        if (c == 10) {
            // Back to the start of the line, one line down, saved as the new
            // start of line.
            glPopMatrix();
            glTranslated(0.0, -static_cast<double>(lineHeight), 0.0);
            glPushMatrix();
        } else {
            const GlyphCell cell = glyphCell(static_cast<unsigned char>(c));
            glBegin(GL_TRIANGLE_STRIP);
            glTexCoord2f(cell.u, cell.vBottom);
            glVertex2i(0, 0);
            glTexCoord2f(cell.u + 0.0625f, cell.vBottom);
            glVertex2i(16, 0);
            glTexCoord2f(cell.u, cell.vTop);
            glVertex2i(0, 16);
            glTexCoord2f(cell.u + 0.0625f, cell.vTop);
            glVertex2i(16, 16);
            glEnd();
            glTranslated(static_cast<double>(advance), 0.0, 0.0);
        }
        glEndList();
    }
}

void print(const BitmapFont& font, const char* text, int count) {
    // One unit is one pixel of a 640 x 480 screen; z is flattened.
    glScalef(0.003125f, 0.004166667f, 0.0f);
    glPushMatrix();  // start of the current line, for the line feed
    glBindTexture(GL_TEXTURE_2D, font.texture);
    glListBase(font.listBase);
    glCallLists(count, GL_UNSIGNED_BYTE, text);
    glPopMatrix();
}
