#pragma once
#include "Core/PixelMath.h"
#include "Core/QuarvidTexture.h"
#include "Core/Surface.h"

#include <cstdint>
#include <vector>

namespace Quarvid
{
// A rectangle of a texture drawn at a size, with the section flags (4 mirror
// horizontally, 8 vertically, flags & 3 quarter turns clockwise).
struct SectionDraw
{
    const QuarvidTexture* texture = nullptr;
    int sourceX = 0;
    int sourceY = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    int flags = 0;
    // The drawn size before rotation; turns 1 and 3 draw height wide.
    int width = 0;
    int height = 0;
    uint32_t colour = 0xFFFFFFFFu;
};

// Draws the section with its top-left corner at (x, y). Destination column p
// of an unturned draw shows texel column sourceX + (2p + 1) x sourceWidth /
// (2 width), and rows alike. Nothing is drawn when the rectangle is not wholly
// inside its texture.
struct DrawScratch
{
    std::vector<int32_t> offsets;
    std::vector<int32_t> rowIndices;
    std::vector<const uint32_t*> rows;
    std::vector<uint32_t> texels;
};
void DrawSectionPixels(const Surface& target, const SectionDraw& draw, int64_t x, int64_t y, WriteMode mode,
                       DrawScratch& scratch);
}
