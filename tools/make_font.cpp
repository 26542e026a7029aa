// make_font: writes data/IBMCGA8x8, the 128x128 character image of the
// game's text, from the 8x8 PC console fonts of Debian's console-data.
//
// Usage: make_font [output-dir] [font-dir]
//   output-dir defaults to "data", font-dir to /usr/share/consolefonts.
//
// The glyphs come from cp865-8x8.psf.gz, which matches code page 437 except
// in three cells; those three are taken from cp850-8x8.psf.gz, which holds
// the same drawings at other positions. Character c lands in cell column
// c % 16, row c / 16 counted from the top of the picture; glyph texels are
// opaque white and everything else transparent black.
#include "common/TgaFile.h"
#include "common/ToolCommon.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Glyphs = std::array<std::array<uint8_t, 8>, 256>;

// Reads a PSF1 font of 256 glyphs, 8 pixels high. Returns false and says why
// on anything else.
bool readPsf8x8(const std::string& path, Glyphs& glyphs) {
    gzFile in = gzopen(path.c_str(), "rb");
    if (!in) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return false;
    }
    unsigned char header[4];
    std::vector<unsigned char> body(256 * 8);
    bool ok = gzread(in, header, 4) == 4 &&
              gzread(in, body.data(), static_cast<unsigned>(body.size())) ==
                  static_cast<int>(body.size());
    gzclose(in);
    if (!ok) {
        std::fprintf(stderr, "%s: too short for a PSF font\n", path.c_str());
        return false;
    }
    // Mode bit 0 would mean 512 glyphs; the 8x8 console fonts have 256.
    if (header[0] != 0x36 || header[1] != 0x04 || (header[2] & 1) != 0 || header[3] != 8) {
        std::fprintf(stderr, "%s: not a 256-glyph 8x8 PSF1 font\n", path.c_str());
        return false;
    }
    for (int c = 0; c < 256; ++c)
        for (int row = 0; row < 8; ++row) glyphs[c][row] = body[c * 8 + row];
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir = tools::outputDir(argc, argv);
    std::string fontDir = argc > 2 ? argv[2] : "/usr/share/consolefonts";

    Glyphs cp865{}, cp850{};
    if (!readPsf8x8(tools::joinPath(fontDir, "cp865-8x8.psf.gz"), cp865) ||
        !readPsf8x8(tools::joinPath(fontDir, "cp850-8x8.psf.gz"), cp850))
        return 1;

    // Where code page 437 differs from 865: cent, yen and right guillemet.
    Glyphs glyphs = cp865;
    glyphs[0x9B] = cp850[0xBD];
    glyphs[0x9D] = cp850[0xBE];
    glyphs[0xAF] = cp850[0xAF];

    const int size = 128;
    std::vector<uint8_t> rgba(size * size * 4, 0);
    for (int c = 0; c < 256; ++c) {
        int cellX = (c % 16) * 8, cellY = (c / 16) * 8;
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 8; ++col) {
                if (!(glyphs[c][row] & (0x80 >> col))) continue;
                uint8_t* p = &rgba[((cellY + row) * size + cellX + col) * 4];
                p[0] = p[1] = p[2] = p[3] = 255;
            }
        }
    }
    return tools::writeTga(tools::joinPath(outDir, "IBMCGA8x8"), size, size, rgba) ? 0 : 1;
}
