/*
 * Decodes a TGA file and uploads it into the bound 2D texture, with the GL format picked by the
 * image's channel count; a file that fails to decode is reported and gives false.
 */
#include "platform/TextureLoader.h"

#include <GL/gl.h>

#include "game/DataFile.h"

void uploadTextureImage(const TgaImage& image) {
    static const GLenum formats[] = {0, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
    const GLenum format = formats[image.channels];
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows of 1- and 3-byte texels are not padded
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image.width, image.height, 0,
                 format, GL_UNSIGNED_BYTE, image.pixels.data());
    // Restores OpenGL's default unpack alignment, so later uploads elsewhere read their rows as
    // before.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

bool loadTextureImage(const std::string& path) {
    std::string why;
    const TgaImage image = decodeTga(path, &why);
    if (image.empty()) {
        reportDataFile(path, why);
        return false;
    }
    uploadTextureImage(image);
    return true;
}
