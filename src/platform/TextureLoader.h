// Loads a TGA file into the bound GL_TEXTURE_2D at its own size (no
// rescaling), bottom row first. A missing or broken file leaves the texture
// without an image and the game runs on; returns whether an image went up.
#pragma once

bool loadTextureImage(const char* fileName);
