/*
 * Derives glyph metrics from a texture laid out as a grid of cells and answers per-byte glyph,
 * advance and width queries. The constructor scans each cell for its rightmost column with alpha.
 * Empty cells stay absent and are drawn as '?', or as a space when '?' is absent too.
 */
#include "Core/QuarvidFont.h"

#include <algorithm>
#include <cstdint>

namespace Quarvid
{
QuarvidFont::QuarvidFont(const QuarvidTexture* texture, int cellWidth, int cellHeight, int first, int count,
                         int spacing, int spaceWidth)
    : m_texture(texture), m_cellHeight(cellHeight), m_spaceWidth(spaceWidth)
{
    int columns = texture->width / cellWidth;
    for (int n = 0; n < count && first + n < 256; ++n)
    {
        // Cells are numbered row by row. Example: with 8 columns of width 16, cell 10 sits at
        // cellX 32, one cell row down.
        int cellX = n % columns * cellWidth;
        int cellY = n / columns * cellHeight;
        if (cellY + cellHeight > texture->height)
            break;
        int last = -1;
        for (int y = 0; y < cellHeight; ++y)
        {
            const uint32_t* row = texture->pixels.data() + size_t(cellY + y) * size_t(texture->width) + cellX;
            // Starts just past the last column found so far, so later rows search only further
            // right.
            for (int x = last + 1; x < cellWidth; ++x)
                if (((row[x] | texture->OpaqueBits()) >> 24) != 0)
                    last = x;
        }
        Glyph& glyph = m_glyphs[size_t(first + n)];
        if (last < 0)
            continue;
        glyph = {true, cellX, cellY, last + 1, last + 1 + spacing};
    }
}

const QuarvidFont::Glyph* QuarvidFont::GlyphOf(uint8_t byte) const
{
    if (byte < 32 || byte == ' ')
        return nullptr;
    if (m_glyphs[byte].present)
        return &m_glyphs[byte];
    return m_glyphs['?'].present ? &m_glyphs['?'] : nullptr;
}

int QuarvidFont::Advance(uint8_t byte) const
{
    if (byte < 32)
        return 0;
    const Glyph* glyph = GlyphOf(byte);
    return glyph ? glyph->advance : m_spaceWidth;
}

int QuarvidFont::TextWidth(const char* text)
{
    if (!text)
        return 0;
    int64_t width = 0;
    // Sums in 64 bits and stops at INT32_MAX, so the result always fits an int.
    for (const char* c = text; *c && width < INT32_MAX; ++c)
        width += Advance(uint8_t(*c));
    return int(std::min<int64_t>(width, INT32_MAX));
}

int QuarvidFont::LineHeight(int)
{
    return m_cellHeight;
}
}
