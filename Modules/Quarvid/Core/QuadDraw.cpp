#include "Core/QuadDraw.h"

#include <algorithm>
#include <cmath>

namespace Quarvid
{
namespace
{
double Edge(const QuadVertex& a, const QuadVertex& b, double px, double py)
{
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Pixels on an edge belong to the triangle when it is a top or a left edge
// (for the winding in which inside edge values are positive).
bool TopLeft(const QuadVertex& a, const QuadVertex& b)
{
    double dy = b.y - a.y;
    return dy < 0 || (dy == 0 && b.x - a.x > 0);
}

bool Inside(double e, bool topLeft)
{
    return e > 0 || (e == 0 && topLeft);
}

int Texel(double t, int size)
{
    double f = std::floor(t * size);
    if (!(f >= 0))
        return 0;
    return f >= size ? size - 1 : int(f);
}

template <WriteMode Mode>
void Triangle(const Surface& target, const QuarvidTexture* texture, QuadVertex a, QuadVertex b, QuadVertex c,
              uint32_t colour)
{
    double area = Edge(a, b, c.x, c.y);
    if (area == 0)
        return;
    if (area < 0)
    {
        std::swap(b, c);
        area = -area;
    }
    double minX = std::min({a.x, b.x, c.x});
    double maxX = std::max({a.x, b.x, c.x});
    double minY = std::min({a.y, b.y, c.y});
    double maxY = std::max({a.y, b.y, c.y});
    const PixelRect& clip = target.clip;
    // Pixel centres x + 0.5 that may lie inside.
    double left = std::max(double(clip.left), std::floor(minX - 0.5));
    double right = std::min(double(clip.right), std::ceil(maxX + 0.5));
    double top = std::max(double(clip.top), std::floor(minY - 0.5));
    double bottom = std::min(double(clip.bottom), std::ceil(maxY + 0.5));
    if (right <= left || bottom <= top)
        return;
    bool tlA = TopLeft(b, c), tlB = TopLeft(c, a), tlC = TopLeft(a, b);
    uint32_t opaque = texture ? texture->OpaqueBits() : 0;
    for (int64_t y = int64_t(top); y < int64_t(bottom); ++y)
    {
        double py = double(y) + 0.5;
        uint32_t* row = target.Row(y);
        for (int64_t x = int64_t(left); x < int64_t(right); ++x)
        {
            double px = double(x) + 0.5;
            double wa = Edge(b, c, px, py);
            double wb = Edge(c, a, px, py);
            double wc = Edge(a, b, px, py);
            if (!Inside(wa, tlA) || !Inside(wb, tlB) || !Inside(wc, tlC))
                continue;
            uint32_t t = 0xFFFFFFFFu;
            if (texture)
            {
                double u = (wa * a.u + wb * b.u + wc * c.u) / area;
                double v = (wa * a.v + wb * b.v + wc * c.v) / area;
                int tx = Texel(u, texture->width);
                int ty = Texel(v, texture->height);
                t = texture->pixels[size_t(ty) * size_t(texture->width) + size_t(tx)] | opaque;
            }
            PutTexel<Mode, false>(row[x], t, colour);
        }
    }
}
}

void DrawQuadPixels(const Surface& target, const QuarvidTexture* texture, const std::array<QuadVertex, 4>& corners,
                    uint32_t colour, WriteMode mode)
{
    for (const QuadVertex& corner : corners)
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y) || !std::isfinite(corner.u) ||
            !std::isfinite(corner.v))
            return;
    const QuadVertex& tl = corners[0];
    const QuadVertex& tr = corners[1];
    const QuadVertex& bl = corners[2];
    const QuadVertex& br = corners[3];
    if (mode == WriteMode::Replace)
    {
        Triangle<WriteMode::Replace>(target, texture, tl, tr, br, colour);
        Triangle<WriteMode::Replace>(target, texture, tl, br, bl, colour);
    }
    else
    {
        Triangle<WriteMode::Blend>(target, texture, tl, tr, br, colour);
        Triangle<WriteMode::Blend>(target, texture, tl, br, bl, colour);
    }
}
}
