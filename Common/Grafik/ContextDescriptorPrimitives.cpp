/*
 * Draws spans, lines, anti-aliased lines, boxes, ellipses and circles on a context, clipped to its
 * clip rectangle. The int entry points widen their values to 64 bits. They then go through
 * DrawSpan, DrawLine or the LineWalk and EllipseWalk walkers, which get the clip rectangle from
 * Clip() and call back with each pixel or span to draw.
 */
#include "Grafik/ContextDescriptor.h"

#include "Grafik/EllipseWalk.h"
#include "Grafik/LineWalk.h"

#include <cstdlib>
#include <utility>

// Places, sizes and radii are added in 64 bits and cut to the clip rectangle
// before any loop, so every int argument draws in time bounded by the
// visible pixels.
namespace QZ::Graphic
{
ClipRect ContextDescriptor::Clip() const
{
    return {m_clipLeft, m_clipTop, m_clipRight, m_clipBottom};
}

void ContextDescriptor::HLine(int x1, int x2, int y, uint32_t color)
{
    DrawSpan(x1, x2, y, color);
}

void ContextDescriptor::DrawSpan(long long x1, long long x2, long long y, uint32_t color)
{
    // The 64-bit ends are narrowed to int for hLineRaw only after CutSpan has accepted the span
    // against the clip.
    if (m_disabled || !m_routines.hLineRaw || !Clip().CutSpan(x1, x2, y))
        return;
    m_routines.hLineRaw(*this, int(x1), int(x2), int(y), color);
}

void ContextDescriptor::Line(int x1, int y1, int x2, int y2, uint32_t color)
{
    DrawLine(x1, y1, x2, y2, color);
}

void ContextDescriptor::DrawLine(long long x1, long long y1, long long x2, long long y2, uint32_t color)
{
    WalkLine(x1, y1, x2, y2, Clip(), [this, color](int x, int y) { PutPixel(x, y, color); });
}

void ContextDescriptor::LineAA(int x1, int y1, int x2, int y2, uint32_t color)
{
    // Axis-aligned lines take the plain path, which also keeps the slope's divisor below from
    // being zero.
    if (x1 == x2 || y1 == y2)
    {
        Line(x1, y1, x2, y2, color);
        return;
    }
    // Both ends are drawn solid, and the loop below covers only the steps strictly between them.
    PutPixel(x1, y1, color);
    PutPixel(x2, y2, color);
    bool flat = std::llabs((long long)x2 - x1) > std::llabs((long long)y2 - y1);
    // The ends are swapped so that the major coordinate rises.
    if (flat ? x2 < x1 : y2 < y1)
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // f runs along the minor axis in 16.16 fixed point, from the first major
    // step inside the clip rectangle.
    long long minorStart = flat ? y1 : x1;
    long long minorEnd = flat ? y2 : x2;
    long long majorStart = flat ? x1 : y1;
    long long majorEnd = flat ? x2 : y2;
    long long slope = (minorEnd - minorStart) * 65536 / (majorEnd - majorStart);
    long long first = std::max(majorStart + 1, (long long)(flat ? m_clipLeft : m_clipTop));
    long long last = std::min(majorEnd - 1, (long long)(flat ? m_clipRight : m_clipBottom));
    ClipRect clip = Clip();
    auto blend = [&](long long major, long long minor, int alpha) {
        long long x = flat ? major : minor;
        long long y = flat ? minor : major;
        if (clip.Contains(x, y))
            BlendPixel(int(x), int(y), color, alpha);
    };
    // f starts one step before first, so steps lost to clipping are jumped with one multiply.
    // Example: (0,0) to (4,1) gives slope 16384, first 1 and f 0. The first step yields minor 0
    // and frac 64, so (1,0) gets alpha 191 and (1,1) gets alpha 64.
    long long f = minorStart * 65536 + (first - majorStart - 1) * slope;
    for (long long major = first; major <= last; ++major)
    {
        f += slope;
        int frac = int((f >> 8) & 0xFF);
        long long minor = f >> 16;
        blend(major, minor, 255 - frac);
        blend(major, minor + 1, frac);
    }
}

// An empty box draws nothing (its spans would otherwise run backwards).
void ContextDescriptor::FilledBox(int x, int y, int w, int h, uint32_t color)
{
    if (w <= 0 || h <= 0)
        return;
    long long top = y;
    long long bottom = (long long)y + h - 1;
    // CutRows trims the row range to the clip, and DrawSpan then cuts each row's span.
    if (!Clip().CutRows(top, bottom))
        return;
    for (long long row = top; row <= bottom; ++row)
        DrawSpan(x, (long long)x + w - 1, row, color);
}

void ContextDescriptor::Box(int x, int y, int w, int h, uint32_t color)
{
    if (w <= 0 || h <= 0)
        return;
    long long right = (long long)x + w - 1;
    long long bottom = (long long)y + h - 1;
    DrawSpan(x, right, y, color);
    DrawSpan(x, right, bottom, color);
    // The vertical edges go through DrawLine, which draws them pixel by pixel.
    DrawLine(x, y, x, bottom, color);
    DrawLine(right, y, right, bottom, color);
}

// The radii are taken as their absolute values.
void ContextDescriptor::Ellipse(int cx, int cy, int rx, int ry, uint32_t color)
{
    // The radii widen to long long before llabs, so even the most negative int turns positive.
    EllipseOutline(cx, cy, std::llabs(rx), std::llabs(ry), Clip(),
                   [this, color](int x, int y) { PutPixel(x, y, color); });
}

void ContextDescriptor::FilledEllipse(int cx, int cy, int rx, int ry, uint32_t color)
{
    EllipseSpans(cx, cy, std::llabs(rx), std::llabs(ry), Clip(),
                 [this, color](int x1, int x2, int y) { HLine(x1, x2, y, color); });
}

void ContextDescriptor::Circle(int cx, int cy, int r, uint32_t color)
{
    Ellipse(cx, cy, r, r, color);
}

void ContextDescriptor::FilledCircle(int cx, int cy, int r, uint32_t color)
{
    FilledEllipse(cx, cy, r, r, color);
}
}
