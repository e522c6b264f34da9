#include "Grafik/GFXPage.h"

#include "Grafik/PackedPixel.h"
#include "Util/DebugLog.h"
#include "Util/MemoryFill.h"

#include <algorithm>
#include <cstdlib>

namespace QZ::Graphic
{
namespace
{
// Channel masks and units of a 15- or 16-bit page.
struct Channels
{
    uint32_t mask[3];
    uint32_t unit[3];
};

constexpr Channels Channels555{{0x7C00, 0x03E0, 0x001F}, {0x0400, 0x0020, 0x0001}};
constexpr Channels Channels565{{0xF800, 0x07E0, 0x001F}, {0x0800, 0x0020, 0x0001}};

// Replaces each channel level of a 15- or 16-bit pixel by step(level, top).
template <class Step>
void StepChannels(GFXPage& page, int x, int y, Step step)
{
    uint8_t depth = page.GetDepth();
    if (depth != 15 && depth != 16)
        return;
    const Channels& channels = depth == 16 ? Channels565 : Channels555;
    uint32_t pixel = page.GetPixel(x, y);
    uint32_t result = 0;
    for (int i = 0; i < 3; ++i)
    {
        uint32_t top = channels.mask[i] / channels.unit[i];
        uint32_t level = (pixel & channels.mask[i]) / channels.unit[i];
        result |= step(level, top) * channels.unit[i];
    }
    page.PutPixel(x, y, result);
}

uint32_t RowBytes(uint8_t depth, uint32_t width, uint32_t current)
{
    switch (depth)
    {
    case 1:
        return (width + 7) / 8;
    case 4:
        return (width + 1) / 2;
    case 8:
        return width;
    case 15:
    case 16:
        return 2 * width;
    case 24:
        return 3 * width;
    case 32:
        return 4 * width;
    default:
        return current;
    }
}
}

GFXPage::GFXPage() = default;

GFXPage::~GFXPage()
{
    Release();
}

HDC GFXPage::GetDC()
{
    return m_dc;
}

void GFXPage::Hook()
{
}

HWND GFXPage::GetWindow()
{
    return m_window;
}

void GFXPage::SetPalette(const Palette&)
{
}

void GFXPage::GetPalette(Palette&)
{
}

bool GFXPage::Init(HWND window, uint32_t width, uint32_t height, uint8_t depth)
{
    m_depth = depth;
    m_window = window;
    m_width = width;
    m_height = height;
    m_pitch = (RowBytes(depth, width, m_pitch) + 3) & ~3u;
    m_clipLeft = 0;
    m_clipTop = 0;
    m_clipRight = int(width) - 1;
    m_clipBottom = int(height) - 1;
    return true;
}

bool GFXPage::Release()
{
    if (m_bitmap)
    {
        SelectObject(m_dc, m_previousBitmap);
        DeleteObject(m_bitmap);
    }
    if (m_dc)
        DeleteDC(m_dc);
    if (m_palette)
        DeleteObject(m_palette);
    m_pixelFlags = 0;
    m_depth = 0;
    m_width = m_height = m_pitch = 0;
    m_clipLeft = m_clipTop = m_clipRight = m_clipBottom = 0;
    m_pixels = nullptr;
    m_window = nullptr;
    m_dc = nullptr;
    m_palette = nullptr;
    m_bitmap = nullptr;
    m_previousBitmap = nullptr;
    return true;
}

void GFXPage::SetOrigin(int x, int y)
{
    m_originX = x;
    m_originY = y;
}

void GFXPage::SetClip(int left, int top, int right, int bottom)
{
    if (left == -1 && top == -1 && right == -1 && bottom == -1)
    {
        m_clipLeft = 0;
        m_clipTop = 0;
        m_clipRight = int(m_width) - 1;
        m_clipBottom = int(m_height) - 1;
        return;
    }
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    auto keep = [](int& low, int& high, int size) {
        if (low < 0)
            low = 0;
        if (low >= size)
            low = size - 1;
        if (high >= size)
            high = size - 1;
        if (high < 0)
            high = 0;
    };
    keep(left, right, int(m_width));
    keep(top, bottom, int(m_height));
    m_clipLeft = left;
    m_clipTop = top;
    m_clipRight = right;
    m_clipBottom = bottom;
}

void GFXPage::SetPixelFlags(uint32_t flags)
{
    m_pixelFlags = flags;
    if (flags == Layout555)
        m_depth = 15;
}

void GFXPage::SetDC(HDC dc)
{
    if (m_dc)
        DeleteDC(m_dc);
    m_dc = dc;
}

void GFXPage::SetHPalette(HPALETTE palette)
{
    if (m_palette)
        DeleteObject(m_palette);
    m_palette = palette;
}

void GFXPage::SetHBitmap(HBITMAP bitmap)
{
    if (m_bitmap)
        DeleteObject(m_bitmap);
    m_bitmap = bitmap;
}

void GFXPage::PutPixel(int x, int y, uint32_t color, bool absolute)
{
    if (!absolute)
    {
        x += m_originX;
        y += m_originY;
    }
    if (x < m_clipLeft || y < m_clipTop || x > m_clipRight || y > m_clipBottom || !m_pixels)
        return;
    if (!StorePackedPixel(Row(y), size_t(x), m_depth, color))
        DebugLog("GFXPage::PutPixel unsupported depth %d\n", int(m_depth));
}

uint32_t GFXPage::GetPixel(int x, int y)
{
    x += m_originX;
    y += m_originY;
    if (x < 0 || y < 0 || uint32_t(x) >= m_width || uint32_t(y) >= m_height || !m_pixels)
        return 0;
    uint32_t value = 0;
    if (!LoadPackedPixel(Row(y), size_t(x), m_depth, value))
        DebugLog("GFXPage::GetPixel unsupported depth %d\n", int(m_depth));
    return value;
}

void GFXPage::DarkenPixel(int x, int y, int steps)
{
    StepChannels(*this, x, y, [count = uint32_t(std::clamp(steps, 0, 64))](uint32_t level, uint32_t) {
        return level > count ? level - count : 0;
    });
}

void GFXPage::BrightenPixel(int x, int y, int steps)
{
    StepChannels(*this, x, y, [count = uint32_t(std::clamp(steps, 0, 64))](uint32_t level, uint32_t top) {
        return std::min(level + count, top);
    });
}

void GFXPage::HalvePixel(int x, int y)
{
    if (m_depth != 15 && m_depth != 16)
        return;
    uint32_t mask = m_depth == 16 ? 0x7BEF : 0x3DEF;
    PutPixel(x, y, (GetPixel(x, y) >> 1) & mask);
}

void GFXPage::HLine(int x1, int x2, int y, uint32_t color, bool absolute)
{
    if (!absolute)
    {
        x1 += m_originX;
        x2 += m_originX;
        y += m_originY;
    }
    if (x2 < x1)
        std::swap(x1, x2);
    if (x2 < m_clipLeft || y < m_clipTop || x1 > m_clipRight || y > m_clipBottom || !m_pixels)
        return;
    x1 = std::max(x1, m_clipLeft);
    x2 = std::min(x2, m_clipRight);
    if (x1 == x2)
    {
        PutPixel(x1, y, color, true);
        return;
    }
    uint8_t* row = Row(y);
    size_t count = size_t(x2 - x1 + 1);
    switch (m_depth)
    {
    case 1:
    {
        int firstWhole = (x1 + 7) / 8;
        int endWhole = (x2 + 1) / 8;
        if (firstWhole >= endWhole)
        {
            for (int x = x1; x <= x2; ++x)
                PutPixel(x, y, color, true);
            break;
        }
        for (int x = x1; x < firstWhole * 8; ++x)
            PutPixel(x, y, color, true);
        for (int x = endWhole * 8; x <= x2; ++x)
            PutPixel(x, y, color, true);
        Fill8(row + firstWhole, size_t(endWhole - firstWhole), color & 1 ? 0xFF : 0x00);
        break;
    }
    case 4:
        if (x1 & 1)
            PutPixel(x1++, y, color, true);
        if (x2 > x1 && !(x2 & 1))
            PutPixel(x2--, y, color, true);
        if (x1 < x2)
            Fill8(row + x1 / 2, size_t(x2 - x1 + 1) / 2, (color & 0x0F) * 17);
        else if (x1 == x2)
            PutPixel(x1, y, color, true);
        break;
    case 8:
        Fill8(row + x1, count, color);
        break;
    case 15:
    case 16:
        Fill16(row + 2 * size_t(x1), 2 * count, color);
        break;
    case 24:
        Fill24(row + 3 * size_t(x1), 3 * count, color);
        break;
    case 32:
        Fill32(row + 4 * size_t(x1), 4 * count, color);
        break;
    default:
        DebugLog("GFXPage::HLine unsupported depth %d\n", int(m_depth));
        break;
    }
}

void GFXPage::Line(int x1, int y1, int x2, int y2, uint32_t color, bool absolute)
{
    if (!absolute)
    {
        x1 += m_originX;
        y1 += m_originY;
        x2 += m_originX;
        y2 += m_originY;
    }
    int dx = x2 - x1;
    int dy = y2 - y1;
    int ax = 2 * std::abs(dx);
    int ay = 2 * std::abs(dy);
    int sx = dx < 0 ? -1 : 1;
    int sy = dy < 0 ? -1 : 1;
    PutPixel(x1, y1, color, true);
    if (ay < ax)
    {
        int d = ay - ax / 2;
        while (x1 != x2)
        {
            x1 += sx;
            if (d >= 0)
            {
                y1 += sy;
                d -= ax;
            }
            d += ay;
            PutPixel(x1, y1, color, true);
        }
    }
    else
    {
        int d = ax - ay / 2;
        while (y1 != y2)
        {
            y1 += sy;
            if (d >= 0)
            {
                x1 += sx;
                d -= ay;
            }
            d += ax;
            PutPixel(x1, y1, color, true);
        }
    }
}

int GFXPage::OutCode(long long x, long long y) const
{
    int code = y > m_clipBottom ? 1 : y < m_clipTop ? 2 : 0;
    if (x > m_clipRight)
        code |= 8;
    else if (x < m_clipLeft)
        code |= 4;
    return code;
}

// Far end points and the origin are added and subtracted in 64 bits; a move
// to a border multiplies two such differences, so that product has 128.
void GFXPage::ClippedLine(int x1, int y1, int x2, int y2, uint32_t color, bool absolute)
{
    long long ax = x1;
    long long ay = y1;
    long long bx = x2;
    long long by = y2;
    if (!absolute)
    {
        ax += m_originX;
        ay += m_originY;
        bx += m_originX;
        by += m_originY;
    }
    int code1 = OutCode(ax, ay);
    int code2 = OutCode(bx, by);
    while (code1 || code2)
    {
        if (code1 & code2)
            return;
        bool first = code1 != 0;
        int code = first ? code1 : code2;
        __int128 dx = bx - ax;
        __int128 dy = by - ay;
        long long x;
        long long y;
        if (code & 3)
        {
            y = code & 1 ? m_clipBottom : m_clipTop;
            x = (long long)(ax + dx * (y - ay) / dy);
        }
        else
        {
            x = code & 8 ? m_clipRight : m_clipLeft;
            y = (long long)(ay + dy * (x - ax) / dx);
        }
        if (first)
        {
            ax = x;
            ay = y;
            code1 = OutCode(ax, ay);
        }
        else
        {
            bx = x;
            by = y;
            code2 = OutCode(bx, by);
        }
    }
    Line(int(ax), int(ay), int(bx), int(by), color, true);
}

void GFXPage::FilledBox(int x1, int y1, int x2, int y2, uint32_t color, bool absolute)
{
    if (!absolute)
    {
        x1 += m_originX;
        x2 += m_originX;
        y1 += m_originY;
        y2 += m_originY;
    }
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        HLine(std::min(x1, x2), std::max(x1, x2), y, color, true);
}

void GFXPage::Box(int x1, int y1, int x2, int y2, uint32_t color)
{
    x1 += m_originX;
    x2 += m_originX;
    y1 += m_originY;
    y2 += m_originY;
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    HLine(x1, x2, y1, color, true);
    HLine(x1, x2, y2, color, true);
    Line(x1, y1, x1, y2, color, true);
    Line(x2, y1, x2, y2, color, true);
}

namespace
{
// The axis-aligned ellipse walk; plot gets (xl, xr, yd, yu) of each step.
template <typename Int, typename Plot>
void WalkEllipse(Int cx, Int cy, Int rx, Int ry, Plot plot)
{
    Int xl = cx - rx;
    Int xr = cx + rx;
    Int yd = cy;
    Int yu = cy;
    Int a2 = rx * rx;
    Int b2 = ry * ry;
    Int err = rx * b2;
    Int stepX = 2 * err;
    Int stepY = 0;
    Int x = rx;
    while (x > 0)
    {
        if (err > 0)
        {
            yd += 1;
            yu -= 1;
            stepY += 2 * a2;
            err -= stepY;
        }
        if (err <= 0)
        {
            x -= 1;
            xl += 1;
            xr -= 1;
            stepX -= 2 * b2;
            err += stepX;
        }
        plot(int(xl), int(xr), int(yd), int(yu));
    }
}

// The outline of an ellipse: its two end points and the four points of each step.
template <class Int>
void OutlineEllipse(GFXPage& page, int cx, int cy, int rx, int ry, uint32_t color)
{
    page.PutPixel(cx + rx, cy, color);
    page.PutPixel(cx - rx, cy, color);
    WalkEllipse<Int>(cx, cy, rx, ry, [&](int xl, int xr, int yd, int yu) {
        page.PutPixel(xl, yd, color);
        page.PutPixel(xl, yu, color);
        page.PutPixel(xr, yd, color);
        page.PutPixel(xr, yu, color);
    });
}
}

void GFXPage::Ellipse(int cx, int cy, int rx, int ry, uint32_t color)
{
    OutlineEllipse<long long>(*this, cx, cy, rx, ry, color);
}

void GFXPage::EllipseLarge(int cx, int cy, int rx, int ry, uint32_t color)
{
    OutlineEllipse<long long>(*this, cx, cy, rx, ry, color);
}

void GFXPage::FilledEllipse(int cx, int cy, int rx, int ry, uint32_t color)
{
    Line(cx - rx, cy, cx + rx, cy, color);
    WalkEllipse<long long>(cx, cy, rx, ry, [&](int xl, int xr, int yd, int yu) {
        Line(xl, yd, xr, yd, color);
        Line(xl, yu, xr, yu, color);
    });
}

uint32_t GFXPage::PackColor(uint32_t r, uint32_t g, uint32_t b, uint32_t a) const
{
    switch (m_depth)
    {
    case 15:
        return (r & 31) << 10 | (g & 31) << 5 | (b & 31);
    case 16:
        return (r & 31) << 11 | (g & 63) << 5 | (b & 31);
    case 24:
        return (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
    case 32:
        return (a & 0xFF) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
    default:
        return 0;
    }
}

uint32_t GFXPage::PackColor8(uint32_t r, uint32_t g, uint32_t b, uint32_t a) const
{
    switch (m_depth)
    {
    case 15:
        return PackColor(r >> 3, g >> 3, b >> 3, a);
    case 16:
        return PackColor(r >> 3, g >> 2, b >> 3, a);
    default:
        return PackColor(r, g, b, a);
    }
}

uint32_t GFXPage::ColorFromCOLORREF(uint32_t value) const
{
    return PackColor8(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, 0);
}

uint32_t GFXPage::ColorFromRGB(uint32_t value) const
{
    if (m_depth == 24 || m_depth == 32)
        return value;
    return PackColor8((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, 0);
}
}
