/*
 * Compares DrawQuadPixels with a slow reference built from the helpers here. ReferenceTriangle is
 * run on the two triangles that split the quad (corners 0, 1, 3 and 0, 3, 2), writing into a
 * separate buffer. The test requires both buffers to match exactly for 60 shapes. NumberedTexture
 * gives every texel a distinct value, so a wrong texel choice or a missed or extra pixel shows as
 * a difference.
 */
#include "Core/QuadDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Quarvid;

namespace
{
// The quad's pixels one by one: each centre tested against both triangles'
// edges by the top-left rule, its texel from the barycentric sum.
double Edge(const QuadVertex& a, const QuadVertex& b, double px, double py)
{
    // Signed edge test of a to b at (px, py): one sign on each side of the line, zero on it.
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

bool TopLeft(const QuadVertex& a, const QuadVertex& b)
{
    double dy = b.y - a.y;
    // Edges running up (dy < 0), or running level to the right, own the centres lying exactly on
    // them. Together with In, this gives a centre on a shared edge to one triangle only.
    return dy < 0 || (dy == 0 && b.x - a.x > 0);
}

bool In(double e, bool topLeft)
{
    return e > 0 || (e == 0 && topLeft);
}

int Texel(double t, int size)
{
    double f = std::floor(t * size);
    // The negated test also sends NaN to 0. Values outside 0..1 clamp to the first or last texel;
    // for example, t = 2.5 with size 5 gives floor 12.5 = 12, which is clamped to 4.
    if (!(f >= 0))
        return 0;
    return f >= size ? size - 1 : int(f);
}

void ReferenceTriangle(std::vector<uint32_t>& target, int width, int height, const QuarvidTexture& texture,
                       QuadVertex a, QuadVertex b, QuadVertex c)
{
    double area = Edge(a, b, c.x, c.y);
    if (area == 0)
        return;
    // Both windings are accepted: swapping b and c flips the sign so the area is positive, as the
    // inside tests below require.
    if (area < 0)
    {
        std::swap(b, c);
        area = -area;
    }
    // Only target pixels are visited, so any part of a triangle beyond the surface is dropped.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            double px = x + 0.5, py = y + 0.5;
            double wa = Edge(b, c, px, py), wb = Edge(c, a, px, py), wc = Edge(a, b, px, py);
            if (!In(wa, TopLeft(b, c)) || !In(wb, TopLeft(c, a)) || !In(wc, TopLeft(a, b)))
                continue;
            // Dividing the edge weights by the area gives barycentric coordinates that sum to 1,
            // and these blend the corners' u and v.
            int tx = Texel((wa * a.u + wb * b.u + wc * c.u) / area, texture.width);
            int ty = Texel((wa * a.v + wb * b.v + wc * c.v) / area, texture.height);
            uint32_t& d = target[size_t(y) * size_t(width) + size_t(x)];
            WritePixel<WriteMode::Replace>(d, texture.pixels[size_t(ty) * size_t(texture.width) + size_t(tx)], 255);
        }
}

QuarvidTexture NumberedTexture(int width, int height)
{
    QuarvidTexture texture;
    texture.format = 7;
    texture.width = width;
    texture.height = height;
    for (int i = 0; i < width * height; ++i)
        texture.pixels.push_back(0xFF000000u | uint32_t(i + 1));
    return texture;
}
}

// Rotated, scaled, mirrored and tiled quads, with corners on pixel centres,
// on pixel edges and in between, land exactly on the pixels and texels of
// the per-pixel sum.
TEST(QuarvidQuadDraw, QuadsMatchThePerPixelSum)
{
    const int width = 96, height = 80;
    QuarvidTexture texture = NumberedTexture(7, 5);
    for (int shape = 0; shape < 60; ++shape)
    {
        SCOPED_TRACE(shape);
        // Angles step by 15 degrees, sizes by 5.25 pixels and the centre by half and quarter
        // pixels. This puts corners on pixel centres, on pixel edges and between them.
        double angle = shape * std::numbers::pi / 12;
        double half = 8 + shape % 7 * 5.25;
        double cx = 48 + (shape % 3) * 0.5, cy = 40 + (shape % 4) * 0.25;
        double c = std::cos(angle) * half, s = std::sin(angle) * half;
        // Every fifth shape sets u0 = 1, which swaps u and mirrors the texture; every sixth sets
        // v1 = 2.5, which runs v past 1.
        double u0 = shape % 5 == 0 ? 1 : 0, u1 = 1 - u0, v1 = shape % 6 == 0 ? 2.5 : 1;
        // At angle 0 the corners are the top-left, top-right, bottom-left and bottom-right of a
        // square with side 2 * half. Shape 27 is turned by 45 degrees with half 39.5, so its
        // corners reach about 55.9 pixels from the centre at 48, past the 96-pixel width.
        std::array<QuadVertex, 4> corners{{{cx - c + s, cy - s - c, u0, 0},
                                           {cx + c + s, cy + s - c, u1, 0},
                                           {cx - c - s, cy - s + c, u0, v1},
                                           {cx + c - s, cy + s + c, u1, v1}}};
        std::vector<uint32_t> drawn(size_t(width * height)), expected(drawn.size());
        Surface surface{drawn.data(), width, height, width, PixelRect{0, 0, width, height}};
        DrawQuadPixels(surface, &texture, corners, 0xFFFFFFFFu, WriteMode::Replace);
        // The two reference triangles share the diagonal from corner 0 to corner 3, so the exact
        // match requires the drawn quad to be split the same way.
        ReferenceTriangle(expected, width, height, texture, corners[0], corners[1], corners[3]);
        ReferenceTriangle(expected, width, height, texture, corners[0], corners[3], corners[2]);
        ASSERT_EQ(drawn, expected);
    }
}
