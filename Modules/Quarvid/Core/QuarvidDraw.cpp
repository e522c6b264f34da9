/*
 * Software drawing calls that write straight into m_surface's back buffer, limited to its clip
 * rectangle. Each public call first checks Drawing() and returns false outside a scene, and Mode()
 * picks between replacing and blending. Rectangles go through FillRect, sections and glyphs
 * through DrawSectionPixels, and quads through DrawQuadPixels with the bound stage texture. Scaled
 * text is first drawn 1:1 into a temporary surface by swapping m_surface and m_blendMode, then
 * sampled nearest-neighbour into the real surface.
 */
#include "App/ImageSection.h"
#include "Core/QuadDraw.h"
#include "Core/QuarvidRenderer.h"
#include "Core/RowWrite.h"

#include <cmath>
#include <vector>

namespace Quarvid
{
void QuarvidRenderer::FillRect(const PixelRect& rect, uint32_t colour)
{
    // Clipping first keeps every row pointer below inside the buffer.
    PixelRect area = rect.Intersect(m_surface.clip);
    if (area.Empty())
        return;
    int64_t n = area.right - area.left;
    bool replace = Mode() == WriteMode::Replace;
    // Alpha is the top byte. When blending, alpha 0 leaves the row untouched and alpha 255 is a
    // plain copy.
    uint32_t a = colour >> 24;
    for (int64_t y = area.top; y < area.bottom; ++y)
    {
        uint32_t* row = m_surface.Row(y) + area.left;
        if (replace || a == 255)
            std::fill(row, row + n, colour);
        else if (a != 0)
            BlendColourRow(row, n, colour);
    }
}

bool QuarvidRenderer::FillBox(int64_t x, int64_t y, int width, int height, uint32_t colour, int, int, int, float)
{
    if (!Drawing())
        return false;
    FillRect(PixelRect{x, y, x + width, y + height}, colour);
    return true;
}

// The per-corner float array is ignored, so this draws the same solid rectangle as FillBox.
bool QuarvidRenderer::DrawBox(int64_t x, int64_t y, int width, int height, const std::array<float, 8>&,
                              uint32_t colour, int, int, int, float)
{
    return FillBox(x, y, width, height, colour, 0, 0, 0, 0.0f);
}

bool QuarvidRenderer::DrawFrameBox(const Point& topLeft, const Point& size, uint32_t colour, float)
{
    if (!Drawing())
        return false;
    if (size.x <= 0 || size.y <= 0)
        return true;
    int64_t left = topLeft.x;
    int64_t top = topLeft.y;
    int64_t right = left + size.x;
    int64_t bottom = top + size.y;
    // The top and bottom rows span the full width and the sides fill only the rows between them,
    // so blended corners are not painted twice. Example: for a 1x5 frame the right column is
    // skipped, because it would be the left one again.
    FillRect(PixelRect{left, top, right, top + 1}, colour);
    if (size.y > 1)
        FillRect(PixelRect{left, bottom - 1, right, bottom}, colour);
    if (size.y > 2)
    {
        FillRect(PixelRect{left, top + 1, left + 1, bottom - 1}, colour);
        if (size.x > 1)
            FillRect(PixelRect{right - 1, top + 1, right, bottom - 1}, colour);
    }
    return true;
}

bool QuarvidRenderer::DrawSection(int64_t x, int64_t y, const ImageSection& section, uint32_t colour, int width,
                                  int height, int, float)
{
    if (!Drawing())
        return false;
    const QuarvidTexture* texture = FindTexture(section.texture);
    if (!texture)
        return false;
    SectionDraw draw;
    draw.texture = texture;
    draw.sourceX = section.x;
    draw.sourceY = section.y;
    draw.sourceWidth = section.width;
    draw.sourceHeight = section.height;
    draw.flags = section.flags;
    // A width or height of -1 means the section's own size.
    draw.width = width == -1 ? section.width : width;
    draw.height = height == -1 ? section.height : height;
    draw.colour = colour;
    DrawSectionPixels(m_surface, draw, x, y, Mode(), m_scratch);
    return true;
}

bool QuarvidRenderer::DrawQuad(const std::array<QuadCorner, 4>& corners, uint32_t colour, int, int, int, float)
{
    // A texture that SetTexture could not find refuses the quad instead of drawing it untextured.
    if (!Drawing() || m_stageUnknown)
        return false;
    std::array<QuadVertex, 4> vertices;
    for (size_t i = 0; i < 4; ++i)
        vertices[i] = QuadVertex{corners[i].x, corners[i].y, corners[i].u, corners[i].v};
    DrawQuadPixels(m_surface, m_stageTexture, vertices, colour, Mode());
    return true;
}

void QuarvidRenderer::DrawGlyphs(const QuarvidFont& font, int64_t x, int64_t y, const char* text, uint32_t colour)
{
    SectionDraw draw;
    draw.texture = font.Texture();
    draw.colour = colour;
    draw.sourceHeight = draw.height = font.CellHeight();
    int64_t pen = x;
    // Stops once the pen reaches the clip's right edge.
    for (const char* c = text; *c && pen < m_surface.clip.right; ++c)
    {
        uint8_t byte = uint8_t(*c);
        if (const QuarvidFont::Glyph* glyph = font.GlyphOf(byte))
        {
            draw.sourceX = glyph->x;
            draw.sourceY = glyph->y;
            draw.sourceWidth = draw.width = glyph->width;
            DrawSectionPixels(m_surface, draw, pen, y, Mode(), m_scratch);
        }
        // The pen advances for missing glyphs too, by the font's space width.
        pen += font.Advance(byte);
    }
}

bool QuarvidRenderer::DrawText(VFont* font, int64_t x, int64_t y, const char* text, uint32_t colour, float)
{
    if (!Drawing())
        return false;
    const QuarvidFont* known = FindFont(font);
    if (!known || !text)
        return false;
    DrawGlyphs(*known, x, y, text, colour);
    return true;
}

bool QuarvidRenderer::DrawTextScaled(VFont* font, int64_t x, int64_t y, const char* text, float scaleX,
                                     float scaleY, uint32_t colour, int, int, int, float)
{
    if (!Drawing())
        return false;
    QuarvidFont* known = FindFont(font);
    if (!known || !text)
        return false;
    // NaN fails the > 0 tests, so it is refused together with non-positive and oversized scales.
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || !(scaleX > 0.0f) || !(scaleY > 0.0f) ||
        scaleX > 16384.0f || scaleY > 16384.0f)
        return false;
    int width = known->TextWidth(text);
    int height = known->CellHeight();
    // Empty or overly wide text draws nothing but still reports success.
    if (width <= 0 || height <= 0 || width > 16384)
        return true;
    // The text's texels at 1:1 into transparent pixels, then sampled at
    // (floor((i + 0.5) / sx), floor((j + 0.5) / sy)) and tinted.
    QuarvidTexture line;
    line.format = 7;
    line.width = width;
    line.height = height;
    line.pixels.assign(size_t(width) * size_t(height), 0);
    Surface lineSurface{line.pixels.data(), width, height, width, PixelRect{0, 0, width, height}};
    Surface saved = m_surface;
    int savedMode = m_blendMode;
    m_surface = lineSurface;
    // Glyphs are drawn in white with the renderer's mode set to 1. The real colour is applied per
    // pixel during sampling. The caller's surface and mode are restored right after.
    m_blendMode = 1;
    DrawGlyphs(*known, 0, 0, text, 0xFFFFFFFFu);
    m_surface = saved;
    m_blendMode = savedMode;

    double sx = scaleX;
    double sy = scaleY;
    // Covers the pixels whose centres map inside the line. Example: width 10 and sx 1.5 give
    // ceil(14.5) = 15 columns, and pixel 14 samples i = floor(14.5 / 1.5) = 9.
    int64_t boxWidth = int64_t(std::ceil(width * sx - 0.5));
    int64_t boxHeight = int64_t(std::ceil(height * sy - 0.5));
    PixelRect area = PixelRect{x, y, x + boxWidth, y + boxHeight}.Intersect(m_surface.clip);
    if (area.Empty())
        return true;
    bool replace = Mode() == WriteMode::Replace;
    for (int64_t py = area.top; py < area.bottom; ++py)
    {
        // Rounding can still map a row past the line, hence the range check.
        int64_t j = int64_t(std::floor((double(py - y) + 0.5) / sy));
        if (j < 0 || j >= height)
            continue;
        uint32_t* row = m_surface.Row(py);
        for (int64_t px = area.left; px < area.right; ++px)
        {
            int64_t i = int64_t(std::floor((double(px - x) + 0.5) / sx));
            if (i < 0 || i >= width)
                continue;
            uint32_t t = line.pixels[size_t(j) * size_t(width) + size_t(i)];
            if (replace)
                PutTexel<WriteMode::Replace, false>(row[px], t, colour);
            else
                PutTexel<WriteMode::Blend, false>(row[px], t, colour);
        }
    }
    return true;
}
}
