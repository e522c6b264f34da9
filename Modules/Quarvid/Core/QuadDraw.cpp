#include "Core/QuadDraw.h"

#include "Core/RowWrite.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// One edge of a triangle, walked row by row.
struct EdgeWalk
{
    QuadVertex a;
    QuadVertex b;
    bool topLeft = false;
    // Columns by which the crossing moves per row.
    double slope = 0.0;

    EdgeWalk(const QuadVertex& from, const QuadVertex& to)
        : a(from), b(to), topLeft(TopLeft(from, to)), slope(to.y != from.y ? (to.x - from.x) / (to.y - from.y) : 0.0)
    {
    }

    bool InsideAt(int64_t x, double py) const { return Inside(Edge(a, b, double(x) + 0.5, py), topLeft); }

    // Cuts [from, to) to the columns of row py inside the edge. The edge
    // value is monotone in x (also as rounded), so they are one run; its end
    // is guessed from where the edge crosses the row and checked pixel by
    // pixel.
    void Cut(double py, int64_t& from, int64_t& to) const
    {
        if (from >= to)
            return;
        double dy = b.y - a.y;
        if (dy == 0)
        {
            if (!InsideAt(from, py))
                to = from;
            return;
        }
        // Inside from the end on when the value rises with x, else up to it.
        bool rising = dy < 0;
        double cross = a.x + slope * (py - a.y) - 0.5;
        int64_t end = cross >= double(to) ? to : cross > double(from) ? int64_t(cross) : from;
        while (end > from && InsideAt(end - 1, py) == rising)
            --end;
        while (end < to && InsideAt(end, py) != rising)
            ++end;
        (rising ? from : to) = end;
    }
};

// floor(t) clamped to [0, size), without a library call where t is small.
int Clamped(double t, int size)
{
    double f = std::fabs(t) < 4503599627370496.0 ? double(int64_t(t)) : std::floor(t);
    if (f > t)
        f -= 1;
    if (!(f >= 0))
        return 0;
    return f >= size ? size - 1 : int(f);
}

// A texture coordinate across the triangle, as the plane through its
// corners, with how far that may stray (in texels) from the barycentric sum.
struct Plane
{
    double at = 0.0;
    double dx = 0.0;
    double dy = 0.0;
    double slack = 0.0;
};

Plane PlaneOf(const QuadVertex& a, const QuadVertex& b, const QuadVertex& c, double area, double a0, double b0,
              double c0, int size, double spanX, double spanY)
{
    Plane plane;
    plane.at = a0;
    plane.dx = (-(c.y - b.y) * a0 - (a.y - c.y) * b0 - (b.y - a.y) * c0) / area;
    plane.dy = ((c.x - b.x) * a0 + (a.x - c.x) * b0 + (b.x - a.x) * c0) / area;
    double scale = std::max({std::fabs(a0), std::fabs(b0), std::fabs(c0)});
    plane.slack = size * 1e-13 *
                  (scale * (1 + 4 * spanX * spanY / area) + std::fabs(plane.dx) * spanX + std::fabs(plane.dy) * spanY);
    return plane;
}

// Texel positions this close to a texel edge are taken from the exact sum.
constexpr double Margin = 1e-7;
// (u, v) in texels with 40 fraction bits; over 16384 steps the truncated
// step strays less than a fifth of the margin.
constexpr int FixedBits = 40;
constexpr double FixedOne = double(int64_t(1) << FixedBits);
constexpr int64_t FixedMask = (int64_t(1) << FixedBits) - 1;
constexpr int64_t FixedMargin = int64_t(Margin * FixedOne);
constexpr uint64_t FixedInner = uint64_t(FixedMask - 2 * FixedMargin);

template <WriteMode Mode>
void Triangle(const Surface& target, const QuarvidTexture* texture, QuadVertex a, QuadVertex b, QuadVertex c,
              uint32_t colour, std::vector<uint32_t>& texels)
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
    EdgeWalk edges[3] = {EdgeWalk(b, c), EdgeWalk(c, a), EdgeWalk(a, b)};
    uint32_t opaque = texture ? texture->OpaqueBits() : 0;
    int width = texture ? texture->width : 1;
    int height = texture ? texture->height : 1;
    // The texel column (or row) of pixel centre (px, py) from the barycentric
    // sum of the corners' coordinates a0, b0, c0.
    auto exact = [&](double px, double py, double a0, double b0, double c0, int size) {
        double wa = Edge(b, c, px, py);
        double wb = Edge(c, a, px, py);
        double wc = Edge(a, b, px, py);
        return uint64_t(Clamped((wa * a0 + wb * b0 + wc * c0) / area * size, size));
    };
    auto exactU = [&](double px, double py) { return exact(px, py, a.u, b.u, c.u, width); };
    auto exactV = [&](double px, double py) { return exact(px, py, a.v, b.v, c.v, height); };
    double spanX = maxX - minX + 2;
    double spanY = maxY - minY + 2;
    Plane u = PlaneOf(a, b, c, area, a.u, b.u, c.u, width, spanX, spanY);
    Plane v = PlaneOf(a, b, c, area, a.v, b.v, c.v, height, spanX, spanY);
    // The plane is used where its error is far below the margin.
    bool fast = u.slack < Margin / 8 && v.slack < Margin / 8;
    bool plain = colour == 0xFFFFFFFFu;
    texels.resize(size_t(right - left));
    for (int64_t y = int64_t(top); y < int64_t(bottom); ++y)
    {
        double py = double(y) + 0.5;
        int64_t from = int64_t(left);
        int64_t to = int64_t(right);
        for (const EdgeWalk& edge : edges)
            edge.Cut(py, from, to);
        if (from >= to)
            continue;
        int64_t n = to - from;
        if (!texture)
            std::fill(texels.begin(), texels.begin() + n, 0xFFFFFFFFu);
        else
        {
            double px0 = double(from) + 0.5;
            double tu0 = (u.at + u.dy * (py - a.y) + u.dx * (px0 - a.x)) * width;
            double tv0 = (v.at + v.dy * (py - a.y) + v.dx * (px0 - a.x)) * height;
            double stepU = u.dx * width;
            double stepV = v.dx * height;
            double tuN = tu0 + stepU * double(n - 1);
            double tvN = tv0 + stepV * double(n - 1);
            // Rows within a texel of the texture walk (u, v) in fixed point,
            // one texel up; texels near a texel edge or outside the texture,
            // and other rows, take the exact sum.
            if (fast && std::min(tu0, tuN) > Margin - 1 && std::max(tu0, tuN) < width + 1 - Margin &&
                std::min(tv0, tvN) > Margin - 1 && std::max(tv0, tvN) < height + 1 - Margin)
            {
                int64_t fu = int64_t((tu0 + 1) * FixedOne);
                int64_t fv = int64_t((tv0 + 1) * FixedOne);
                int64_t du = int64_t(stepU * FixedOne);
                int64_t dv = int64_t(stepV * FixedOne);
                for (int64_t i = 0; i < n; ++i, fu += du, fv += dv)
                {
                    uint64_t tx = uint64_t((fu >> FixedBits) - 1);
                    uint64_t ty = uint64_t((fv >> FixedBits) - 1);
                    if (tx >= uint64_t(width) || uint64_t((fu & FixedMask) - FixedMargin) >= FixedInner)
                        tx = exactU(double(from + i) + 0.5, py);
                    if (ty >= uint64_t(height) || uint64_t((fv & FixedMask) - FixedMargin) >= FixedInner)
                        ty = exactV(double(from + i) + 0.5, py);
                    texels[size_t(i)] = texture->pixels[ty * uint64_t(width) + tx] | opaque;
                }
            }
            else
                for (int64_t i = 0; i < n; ++i)
                {
                    double px = double(from + i) + 0.5;
                    texels[size_t(i)] = texture->pixels[exactV(px, py) * uint64_t(width) + exactU(px, py)] | opaque;
                }
        }
        uint32_t* d = target.Row(y) + from;
        if (plain)
            Mode == WriteMode::Replace ? ReplaceRow(d, texels.data(), n, 0) : BlendRow(d, texels.data(), n, 0);
        else
            for (int64_t i = 0; i < n; ++i)
                PutTexel<Mode, false>(d[i], texels[size_t(i)], colour);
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
    std::vector<uint32_t> texels;
    if (mode == WriteMode::Replace)
    {
        Triangle<WriteMode::Replace>(target, texture, tl, tr, br, colour, texels);
        Triangle<WriteMode::Replace>(target, texture, tl, br, bl, colour, texels);
    }
    else
    {
        Triangle<WriteMode::Blend>(target, texture, tl, tr, br, colour, texels);
        Triangle<WriteMode::Blend>(target, texture, tl, br, bl, colour, texels);
    }
}
}
