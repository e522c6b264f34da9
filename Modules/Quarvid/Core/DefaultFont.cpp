/*
 * Builds the built-in font's texture by drawing each glyph of the compiled table into a 16-by-16
 * grid of cells, then wraps the texture in a QuarvidFont.
 */
#include "Core/DefaultFont.h"

#include <cstdint>

namespace Quarvid
{
namespace
{
struct GlyphRows
{
    uint8_t code;
    uint32_t rows[16];
};

#include "DefaultFontTable.inc"

constexpr int Columns = 16;
}

std::unique_ptr<QuarvidFont> MakeDefaultFont(std::unique_ptr<QuarvidTexture>& texture)
{
    texture = std::make_unique<QuarvidTexture>();
    texture->format = 7;
    texture->width = Columns * DefaultFontCellWidth;
    // 256 codes in 16 columns make 16 rows of cells.
    texture->height = 256 / Columns * DefaultFontCellHeight;
    texture->pixels.assign(size_t(texture->width) * size_t(texture->height), 0);
    for (const GlyphRows& glyph : DefaultFontGlyphs)
    {
        // For example, code 65 sits in column 1, row 4, so its cell starts one cell width across
        // and four cell heights down.
        int cellX = glyph.code % Columns * DefaultFontCellWidth;
        int cellY = glyph.code / Columns * DefaultFontCellHeight;
        for (int y = 0; y < DefaultFontCellHeight; ++y)
            for (int x = 0; x < DefaultFontCellWidth; ++x)
                if (glyph.rows[y] >> (DefaultFontCellWidth - 1 - x) & 1)
                    texture->pixels[size_t(cellY + y) * size_t(texture->width) + size_t(cellX + x)] = 0xFFFFFFFFu;
    }
    // The texture is stored in the caller's pointer first, so the font gets the texture the caller
    // keeps.
    return std::make_unique<QuarvidFont>(texture.get(), DefaultFontCellWidth, DefaultFontCellHeight, 0, 256, 1,
                                         DefaultFontCellWidth / 2);
}
}
