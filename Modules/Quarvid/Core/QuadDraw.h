#pragma once
#include "Core/PixelMath.h"
#include "Core/QuarvidTexture.h"
#include "Core/Surface.h"

#include <array>
#include <cstdint>

namespace Quarvid
{
// A corner of a textured quad: position and texture coordinates.
struct QuadVertex
{
    double x = 0.0;
    double y = 0.0;
    double u = 0.0;
    double v = 0.0;
};

// Fills the triangles (top-left, top-right, bottom-right) and (top-left,
// bottom-right, bottom-left) by the top-left rule at pixel centres, with
// affine texture coordinates; texel (floor(u x width), floor(v x height))
// clamped to the texture. Without a texture the texel is opaque white.
// Corners are given top-left, top-right, bottom-left, bottom-right; any
// non-finite value draws nothing.
void DrawQuadPixels(const Surface& target, const QuarvidTexture* texture, const std::array<QuadVertex, 4>& corners,
                    uint32_t colour, WriteMode mode);
}
