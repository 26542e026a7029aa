/*
 * Draws the cabin layers as full-window textured quads in clip space, each a four-vertex triangle
 * strip from -1 to 1 on both axes. The order is frame, left hand, right hand, then top, so each
 * later layer covers the earlier ones wherever its texels pass the alpha test. The hands move only
 * vertically, and each corner of the top layer takes its own drift from the clock.
 */
#include "platform/Overlay.h"

namespace {

constexpr float sMax = CabinPicture::sMax;
constexpr float tMax = CabinPicture::tMax;

// Offsets are in clip units, where the window is 2 units tall: dy = 0.5 raises the quad by a
// quarter of the window.
void shiftedLayer(GLuint texture, float dx, float dy) {
    if (texture == 0) return;  // did not load: drawn, it would be a white sheet
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(dx - 1.0f, dy - 1.0f);
    glTexCoord2f(0.0f, tMax);
    glVertex2f(dx - 1.0f, dy + 1.0f);
    glTexCoord2f(sMax, 0.0f);
    glVertex2f(dx + 1.0f, dy - 1.0f);
    glTexCoord2f(sMax, tMax);
    glVertex2f(dx + 1.0f, dy + 1.0f);
    glEnd();
}

}  // namespace

void drawOverlay(const CabinLayers& layers, int leftHand, int rightHand,
                 const std::function<double()>& clock) {
    glEnable(GL_ALPHA_TEST);

    if (layers.frame != 0) {
        glBindTexture(GL_TEXTURE_2D, layers.frame);
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2i(-1, -1);
        glTexCoord2f(0.0f, tMax);
        glVertex2i(-1, 1);
        glTexCoord2f(sMax, 0.0f);
        glVertex2i(1, -1);
        glTexCoord2f(sMax, tMax);
        glVertex2i(1, 1);
        glEnd();
    }

    shiftedLayer(layers.leftHand, 0.0f, handOffset(leftHand));
    shiftedLayer(layers.rightHand, 0.0f, handOffset(rightHand));

    // The top layer drifts with the clock, read anew for every vertex, the
    // vertical drift first.
    if (layers.top == 0) return;
    // The corners are in strip order (bottom-left, top-left, bottom-right, top-right), the same as
    // the fixed quads, so the two triangles cover the whole rectangle.
    static const float tex[4][2] = {{0.0f, 0.0f}, {0.0f, tMax}, {sMax, 0.0f}, {sMax, tMax}};
    static const float corner[4][2] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}};
    glBindTexture(GL_TEXTURE_2D, layers.top);
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < 4; ++i) {
        const float dy = charmDriftY(clock());
        const float dx = charmDriftX(clock());
        glTexCoord2f(tex[i][0], tex[i][1]);
        glVertex2f(dx + corner[i][0], dy + corner[i][1]);
    }
    glEnd();
}
