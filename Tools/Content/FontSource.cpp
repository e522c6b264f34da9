/*
 * Reads a glyph source of '#' and '.' grids keyed by character code and renders them into a font
 * atlas of white glyphs with a dark outline. ReadGlyphs takes the 'glyphs WxH' header, then one
 * 'glyph CODE WIDTH' grid per character. RenderFont scales and outlines each glyph into its own
 * cell in a 16-cell-wide atlas, indexed from code 32.
 */
#include "FontSource.h"
#include "GridReader.h"

namespace Content
{
namespace
{
constexpr uint32_t Ink = 0xFFFFFFFF;
constexpr uint32_t Outline = 0xFF10141C;
}

GlyphSet ReadGlyphs(SourceReader& source)
{
    GlyphSet set;
    std::vector<std::string> words;
    if (!source.NextDirective(words) || words[0] != "glyphs" || words.size() != 2)
        source.Fail("a glyph source starts with 'glyphs WxH'");
    ParseSize(source, words[1], 64, set.width, set.height);
    const Palette palette{{'#', Ink}, {'.', 0}};
    while (source.NextDirective(words))
    {
        if (words[0] != "glyph" || words.size() != 3)
            source.Fail("expected 'glyph CODE WIDTH'");
        // Codes run from 33 to 255, so the space (32) never gets a glyph and its cell stays blank.
        const int32_t code = int32_t(ParseNumber(source, words[1], FontFirst + 1, 255));
        const int32_t width = int32_t(ParseNumber(source, words[2], 1, set.width));
        // Duplicate codes are rejected before the grid is read.
        if (set.glyphs.count(code))
            source.Fail("glyph " + std::to_string(code) + " is given twice");
        set.glyphs[code] = ReadGrid(source, palette, width, set.height);
    }
    if (set.glyphs.empty())
        source.Fail("the source holds no glyph");
    return set;
}

FontImage RenderFont(const GlyphSet& set, int32_t scale)
{
    FontImage font;
    // The 2 adds one pixel of padding on each side, which leaves room for the outline. With width
    // 5 and scale 2, a cell is 12 pixels wide.
    font.cellWidth = set.width * scale + 2;
    font.cellHeight = set.height * scale + 2;
    font.first = FontFirst;
    // The map is ordered, so its last key is the highest code. With glyphs up to 'z' (122), count
    // is 91 and rows is (91 + 15) / 16 = 6.
    font.count = set.glyphs.rbegin()->first - FontFirst + 1;
    const int32_t rows = (font.count + FontCellsPerRow - 1) / FontCellsPerRow;
    font.pixels = Pixels(font.cellWidth * FontCellsPerRow, font.cellHeight * rows);
    for (const auto& [code, glyph] : set.glyphs)
    {
        Pixels cell(font.cellWidth, font.cellHeight);
        // The glyph lands at (1,1) inside the padded cell, so AddOutline can mark pixels on all
        // four sides of it.
        Copy(cell, Scaled(glyph, scale), 1, 1);
        AddOutline(cell, Outline);
        const int32_t index = code - FontFirst;
        Copy(font.pixels, cell, (index % FontCellsPerRow) * font.cellWidth, (index / FontCellsPerRow) * font.cellHeight);
    }
    return font;
}
}
