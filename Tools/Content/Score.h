#pragma once
#include "SourceReader.h"
#include "Synth.h"

#include <cstdint>
#include <vector>

namespace Content
{
// A piece of music from a score: voices of notes played together, all of
// one length, so that the piece loops without a seam. The score text:
//   piece tempo=BPM [peak=SHARE]
//   voice NAME WAVE GAIN [attack=S release=S lowpass=HZ vibrato=HZ,DEPTH legato=SHARE]
//   NAME[*TIMES] NOTE...        (notes of the voice, the line played TIMES times)
//   end
// A note is PITCH[:BEATS]: a letter A to G, an optional '#' or 'b' and an
// octave 0 to 8; "r" rests; "x" strikes a noise voice. BEATS is 1 unless
// given, as a decimal or a fraction ("1/2"). "|" marks bars and is skipped.
constexpr float MaxPieceSeconds = 60;

// The piece as one patch of tones, a note each.
Patch ReadScore(SourceReader& source);
// The frequency of a pitch such as "A4" (440) or "C#5"; 0 for none.
float PitchHz(const std::string& pitch);
}
