#pragma once
#include "Pixels.h"
#include "SourceReader.h"

#include <map>

namespace Content
{
// Glyph shapes by character code: '#' ink, '.' blank, every glyph as high
// as the source says and at most as wide.
struct GlyphSet
{
    int32_t width = 0;
    int32_t height = 0;
    std::map<int32_t, Pixels> glyphs;
};

GlyphSet ReadGlyphs(SourceReader& source);

struct FontImage
{
    Pixels pixels;
    int32_t cellWidth;
    int32_t cellHeight;
    int32_t first;
    int32_t count;
};

constexpr int32_t FontFirst = 32;
constexpr int32_t FontCellsPerRow = 16;

// White glyphs scaled, with a dark outline, in cells row by row from code 32.
FontImage RenderFont(const GlyphSet& glyphs, int32_t scale);
}
