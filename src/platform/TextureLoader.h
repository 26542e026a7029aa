// Puts TGA images into OpenGL textures: into the bound GL_TEXTURE_2D at the
// image's own size (no rescaling), bottom row first.
//
// A file that cannot be used (missing, unreadable, truncated, not a TGA,
// corrupt, too large) is named with its reason in one line on standard
// error; the texture is then left without an image and the caller decides
// whether to draw it (the cabin layers are then not drawn at all).
#pragma once

#include <string>

#include "game/TgaImage.h"

// Uploads a decoded, non-empty image into the bound texture.
void uploadTextureImage(const TgaImage& image);

// Decodes `path` and uploads it; on failure reports the file and returns
// false.
bool loadTextureImage(const std::string& path);
