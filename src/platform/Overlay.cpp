#include "platform/Overlay.h"

#include <cmath>

namespace {

// s runs to 320/512 and t to 480/512 of each 512 x 512 image.
constexpr float sMax = 0.625f;
constexpr float tMax = 0.9375f;

void shiftedLayer(GLuint texture, float dx, float dy) {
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

    shiftedLayer(layers.leftHand, 0.0f, handOffset(leftHand));
    shiftedLayer(layers.rightHand, 0.0f, handOffset(rightHand));

    // The top layer drifts with the clock, read anew for every vertex: x goes
    // round once in 4 pi seconds, y twice, a figure-eight on its side.
    auto drift = [&clock](float& dx, float& dy) {
        dy = static_cast<float>(15.0 * std::sin(clock()) / 512.0);
        dx = static_cast<float>(30.0 * std::cos(0.5 * clock()) / 1024.0);
    };
    static const float tex[4][2] = {{0.0f, 0.0f}, {0.0f, tMax}, {sMax, 0.0f}, {sMax, tMax}};
    static const float corner[4][2] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}};
    glBindTexture(GL_TEXTURE_2D, layers.top);
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < 4; ++i) {
        float dx, dy;
        drift(dx, dy);
        glTexCoord2f(tex[i][0], tex[i][1]);
        glVertex2f(dx + corner[i][0], dy + corner[i][1]);
    }
    glEnd();
}
