// Where a character's glyph sits in the font image: a 16 x 16 grid of equal
// cells, character c in column c % 16 and row c / 16 counted from the top.
// Texture coordinates have t = 1 at the picture's top edge.
#pragma once

struct GlyphCell {
    float u;        // left edge
    float vTop;     // top edge
    float vBottom;  // bottom edge; the cell is 0.0625 wide and high
};

inline GlyphCell glyphCell(unsigned char c) {
    const float u = static_cast<float>(c % 16) * 0.0625f;
    const float vTop = 1.0f - static_cast<float>(c / 16) * 0.0625f;
    return GlyphCell{u, vTop, vTop - 0.0625f};
}
