#include "Grafik/ContextDescriptor.h"

#include <cstdlib>
#include <utility>

namespace QZ::Graphic
{
void ContextDescriptor::HLine(int x1, int x2, int y, uint32_t color)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (m_disabled || !m_routines.hLineRaw || y < m_clipTop || y > m_clipBottom || x2 < m_clipLeft ||
        x1 > m_clipRight)
        return;
    if (x1 < m_clipLeft)
        x1 = m_clipLeft;
    if (x2 > m_clipRight)
        x2 = m_clipRight;
    m_routines.hLineRaw(*this, x1, x2, y, color);
}

// Bresenham in 64-bit steps, so that far end points cannot overflow.
void ContextDescriptor::Line(int x1, int y1, int x2, int y2, uint32_t color)
{
    long long ax = 2 * std::llabs((long long)x2 - x1);
    long long ay = 2 * std::llabs((long long)y2 - y1);
    int sx = x2 < x1 ? -1 : 1;
    int sy = y2 < y1 ? -1 : 1;
    PutPixel(x1, y1, color);
    if (ax > ay)
    {
        long long d = ay - ax / 2;
        while (x1 != x2)
        {
            if (d >= 0)
            {
                y1 += sy;
                d -= ax;
            }
            x1 += sx;
            d += ay;
            PutPixel(x1, y1, color);
        }
        return;
    }
    long long d = ax - ay / 2;
    while (y1 != y2)
    {
        if (d >= 0)
        {
            x1 += sx;
            d -= ay;
        }
        y1 += sy;
        d += ax;
        PutPixel(x1, y1, color);
    }
}

void ContextDescriptor::LineAA(int x1, int y1, int x2, int y2, uint32_t color)
{
    if (x1 == x2 || y1 == y2)
    {
        Line(x1, y1, x2, y2, color);
        return;
    }
    PutPixel(x1, y1, color);
    PutPixel(x2, y2, color);
    bool flat = std::llabs((long long)x2 - x1) > std::llabs((long long)y2 - y1);
    if (flat ? x2 < x1 : y2 < y1)
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // f runs along the minor axis in 16.16 fixed point.
    long long minorStart = flat ? y1 : x1;
    long long minorEnd = flat ? y2 : x2;
    int majorStart = flat ? x1 : y1;
    int majorEnd = flat ? x2 : y2;
    long long slope = (minorEnd - minorStart) * 65536 / (majorEnd - majorStart);
    long long f = minorStart * 65536;
    for (int major = majorStart + 1; major < majorEnd; ++major)
    {
        f += slope;
        int frac = int((f >> 8) & 0xFF);
        int minor = int(f >> 16);
        if (flat)
        {
            BlendPixel(major, minor, color, 255 - frac);
            BlendPixel(major, minor + 1, color, frac);
        }
        else
        {
            BlendPixel(minor, major, color, 255 - frac);
            BlendPixel(minor + 1, major, color, frac);
        }
    }
}

// An empty box draws nothing (its spans would otherwise run backwards).
void ContextDescriptor::FilledBox(int x, int y, int w, int h, uint32_t color)
{
    if (w <= 0)
        return;
    for (int i = 0; i < h; ++i)
        HLine(x, x + w - 1, y + i, color);
}

void ContextDescriptor::Box(int x, int y, int w, int h, uint32_t color)
{
    if (w <= 0 || h <= 0)
        return;
    HLine(x, x + w - 1, y, color);
    HLine(x, x + w - 1, y + h - 1, color);
    Line(x, y, x, y + h - 1, color);
    Line(x + w - 1, y, x + w - 1, y + h - 1, color);
}

// The products are 64-bit, so that large radii cannot overflow.
template <class Span>
void ContextDescriptor::WalkEllipse(int cx, int cy, int rx, int ry, Span span)
{
    rx = std::abs(rx);
    ry = std::abs(ry);
    int xl = cx - rx;
    int xr = cx + rx;
    int yb = cy;
    int yt = cy;
    long long err = (long long)rx * ry * ry;
    long long dx = 2 * err;
    long long dy = 0;
    for (int n = rx; n > 0;)
    {
        if (err > 0)
        {
            ++yb;
            --yt;
            dy += 2LL * rx * rx;
            err -= dy;
        }
        if (err <= 0)
        {
            --n;
            ++xl;
            --xr;
            dx -= 2LL * ry * ry;
            err += dx;
        }
        span(xl, xr, yb);
        span(xl, xr, yt);
    }
}

void ContextDescriptor::Ellipse(int cx, int cy, int rx, int ry, uint32_t color)
{
    int r = std::abs(rx);
    PutPixel(cx + r, cy, color);
    PutPixel(cx - r, cy, color);
    WalkEllipse(cx, cy, rx, ry, [this, color](int xl, int xr, int y) {
        PutPixel(xl, y, color);
        PutPixel(xr, y, color);
    });
}

void ContextDescriptor::FilledEllipse(int cx, int cy, int rx, int ry, uint32_t color)
{
    int r = std::abs(rx);
    HLine(cx - r, cx + r, cy, color);
    WalkEllipse(cx, cy, rx, ry, [this, color](int xl, int xr, int y) { HLine(xl, xr, y, color); });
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
