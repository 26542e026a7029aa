/*
 * Maps a hand value's sign to an offset in 512ths: -80, -40 or 0.
 */
#include "render/HandOffset.h"

float handOffset(int handValue) {
    const int s = handValue < 0 ? -1 : (handValue > 0 ? 1 : 0);
    return static_cast<float>(s - 1) * 40.0f / 512.0f;
}
