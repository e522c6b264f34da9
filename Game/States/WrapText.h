#pragma once
#include "Util/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

class VFont;

// Breaks the text into lines narrower than the rectangle, at line feeds,
// at the two characters "\n" and at the last blank before the width is
// reached (the blank is dropped); a word wider than the rectangle breaks
// where the width is reached, its letter there starting the next line. A
// line holds at least one character. The rectangle then takes the widest
// line's width and the lines' height: their number times the line height,
// or the font's when it is 0. Without a font every text measures 0. A
// text's width is the sum of its characters' widths, as the renderer's
// fonts measure it: each character is measured once, so the time is linear
// in the text's length.
void WrapText(VFont* font, const std::string& text, Rect& rect, std::vector<std::string>& lines, int32_t lineHeight);
