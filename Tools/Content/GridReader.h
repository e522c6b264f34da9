#pragma once
#include "Pixels.h"
#include "SourceReader.h"

#include <map>
#include <string>

namespace Content
{
// Palette letters to ARGB colours; '.' or "transparent" is alpha 0.
using Palette = std::map<char, uint32_t>;

// Reads "letter colour" lines up to "end": colour RRGGBB, AARRGGBB or
// "transparent". A letter given twice is an error.
void ReadPalette(SourceReader& source, Palette& palette);
// Reads height rows of width palette letters, then "end".
Pixels ReadGrid(SourceReader& source, const Palette& palette, int32_t width, int32_t height);
// One palette letter as a colour; unknown letters are errors.
uint32_t PaletteColour(const SourceReader& source, const Palette& palette, const std::string& letter);
}
