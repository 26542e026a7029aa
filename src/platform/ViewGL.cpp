/*
 * Uploads the frame image into a square texture, then draws its used corner as one quad over the
 * viewport.
 */
#include "platform/ViewGL.h"

void uploadView(GLuint viewTexture, const FrameImage& image) {
    glBindTexture(GL_TEXTURE_2D, viewTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, FrameImage::side, FrameImage::side, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.texels.data());
}

void drawView() {
    // 0.625 = 320/512 and 0.46875 = 240/512: exactly the used block.
    glDisable(GL_ALPHA_TEST);
    // The clip-space corners -1..1 map onto that block, so the frame fills the viewport.
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(-1, -1);
    glTexCoord2f(0.0f, 0.46875f);
    glVertex2i(-1, 1);
    glTexCoord2f(0.625f, 0.0f);
    glVertex2i(1, -1);
    glTexCoord2f(0.625f, 0.46875f);
    glVertex2i(1, 1);
    glEnd();
}
