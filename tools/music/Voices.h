// The music's voices. Each renders one note or phrase into the mix at a
// start time in seconds, with a gain, a pan (-1 left .. +1 right) and its
// own sends; notes are MIDI numbers. Every note fades out before an entry
// point it would run into (entryFade).
#pragma once

#include "music/MusicMix.h"

#include <vector>

namespace music {

// Pad: three detuned saws under a low-pass that opens with the swell,
// held `hold` seconds.
void padNote(Mix& mix, double start, double hold, double midi, double gain, double pan);

// A two-operator FM strike: the modulator runs at `ratio` times the note,
// its index falls from index + indexFloor to indexFloor with time constant
// indexTau; a linear attack, then an exponential decay. Times in seconds.
struct FmVoice {
    double seconds;  // how long each note is rendered
    double ratio;
    double index, indexTau, indexFloor;
    double attack, decay;
    double verbSend, delaySend;
};
// The pulse: a soft pluck.
constexpr FmVoice kPluck{1.3, 2.0, 2.4, 0.06, 0.2, 0.003, 0.26, 0.3, 0.35};
// Bells: an inharmonic modulator ratio, for a metallic, slightly foreign ring.
constexpr FmVoice kBell{6.5, 1.41, 2.2, 0.5, 0.3, 0.004, 1.6, 0.75, 0.15};
void fmNote(Mix& mix, const FmVoice& voice, double start, double midi, double gain, double pan);

// Glass: a high, pure tone that swells and wavers `waver` times a second,
// above the pads.
void glassNote(Mix& mix, double start, double hold, double midi, double gain, double pan,
               double waver);

// Heartbeat: one low, falling thump.
void thump(Mix& mix, double start, double gain);

// A far-off call: a sine that slides down an uneasy interval, with a slow
// vibrato, almost all of it sent into the reverb.
// `length` seconds from fromMidi to toMidi.
void call(Mix& mix, double start, double length, double fromMidi, double toMidi, double gain,
          double pan);

// Lead: one continuous gliding voice per phrase. Notes are (beat offset,
// beats, midi); the pitch slides from each note into the next.
struct LeadNote {
    double beat, beats, midi;
};

void leadPhrase(Mix& mix, double start, const std::vector<LeadNote>& notes, double gain);

}  // namespace music
