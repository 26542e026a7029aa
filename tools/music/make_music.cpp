// make_music: composes and renders the game's music, data/Vorlane.ogg
// (Ogg Vorbis, stereo, 44.1 kHz, 48 bars, about 134 s).
//
// Usage: make_music [output-dir]       (output-dir defaults to "data")
//
// How the game plays it shapes the piece: the flight starts it at 89.65 s
// and loops it, and every data voxel picked up restarts it from 0. So
//   - bar 32 begins exactly at 89.65 s (a bar is 89.65 / 32 s), and both
//     entry points, bar 0 and bar 32, start a phrase from a quiet breath;
//   - the whole piece is rendered on a circle: notes and effect tails that
//     run past the end wrap round to the beginning, continuous oscillators
//     have whole numbers of cycles per loop, and the reverb and delays run
//     round the loop twice so that their state at the start is the tail of
//     the end. The loop therefore has no seam.
//
// Over a D pedal drone: slow saw pads on two chord cycles, a soft FM pulse
// sequence with ping-pong echoes, sparse inharmonic bells, a slow
// heartbeat, a gliding sine lead and a breath of filtered noise.
//
// The parts: MusicMix (timing, the mix on a circle, entry fades), Voices,
// Score (what plays when), Bed (drone, air, delay, reverb, mastering);
// make_music runs them in that order and writes the Ogg file.
#include "common/SoundFileOut.h"
#include "common/ToolCommon.h"
#include "music/Bed.h"
#include "music/Score.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using music::Mix;

bool writeOgg(const std::string& path, const Mix& mix) {
    SNDFILE* f = tools::openSoundForWriting(path, 2, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    if (!f) return false;
    double quality = 0.35;
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    // Handed over in blocks: libsndfile passes a write to the Vorbis
    // analysis buffer in one piece, and the encoder fails on very large ones.
    const size_t block = 4096;
    std::vector<float> frames(block * 2);
    bool ok = true;
    for (size_t at = 0; at < mix.n && ok; at += block) {
        size_t count = std::min(block, mix.n - at);
        for (size_t i = 0; i < count; ++i) {
            frames[2 * i] = static_cast<float>(mix.l[at + i]);
            frames[2 * i + 1] = static_cast<float>(mix.r[at + i]);
        }
        ok = sf_writef_float(f, frames.data(), static_cast<sf_count_t>(count)) ==
             static_cast<sf_count_t>(count);
    }
    sf_close(f);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Mix mix(synth::samplesFor(music::kBars * music::kBar));
    music::compose(mix);
    music::addBed(mix);
    music::addEffects(mix);
    music::master(mix);
    return writeOgg(tools::joinPath(tools::outputDir(argc, argv), "Vorlane.ogg"), mix) ? 0 : 1;
}
