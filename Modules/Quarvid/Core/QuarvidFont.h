#pragma once
#include "App/VFont.h"
#include "Core/QuarvidTexture.h"

#include <array>
#include <cstdint>

namespace Quarvid
{
// A font whose glyphs are cells of a texture, laid out row by row. A glyph's
// advance is its last column with alpha above 0, plus 1 plus the spacing;
// empty cells are missing glyphs, drawn as '?' (or as a space without one).
class QuarvidFont final : public VFont
{
public:
    struct Glyph
    {
        bool present = false;
        int x = 0;
        int y = 0;
        // Columns drawn: up to the last column with alpha.
        int width = 0;
        int advance = 0;
    };

    // Cells of cellWidth x cellHeight from the texture's top-left, count of
    // them for the characters from first on. The texture is not owned.
    QuarvidFont(const QuarvidTexture* texture, int cellWidth, int cellHeight, int first, int count, int spacing,
                int spaceWidth);

    int TextWidth(const char* text) override;
    int LineHeight(int reserved) override;

    const QuarvidTexture* Texture() const { return m_texture; }
    int CellHeight() const { return m_cellHeight; }
    // The glyph drawn for the byte, or null for bytes below 32 and for
    // missing ones drawn as a space (whose advance is SpaceAdvance).
    const Glyph* GlyphOf(uint8_t byte) const;
    // The pen advance of the byte.
    int Advance(uint8_t byte) const;

private:
    const QuarvidTexture* m_texture;
    int m_cellHeight;
    int m_spaceWidth;
    std::array<Glyph, 256> m_glyphs{};
};
}
