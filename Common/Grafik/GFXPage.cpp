/*
 * Implements a drawing page over pixel memory supplied through SetData. Every drawing call adds
 * the origin to relative coordinates in 64 bits and cuts the result to the inclusive clip
 * rectangle. It then writes single pixels through PutPixel or whole runs through SpanAbsolute.
 * Lines, boxes and ellipses are built from these primitives, with the line and ellipse walks doing
 * the stepping. Init sets the geometry; the GDI setters attach handles, which Release gives back
 * before clearing the fields. The colour helpers pack channel values into the page's pixel layout.
 */
#include "Grafik/GFXPage.h"

#include "Grafik/EllipseWalk.h"
#include "Grafik/LineWalk.h"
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
    // mask selects a channel's bits and unit is its lowest bit, so dividing by unit shifts the
    // channel down to a level.
    uint32_t mask[3];
    uint32_t unit[3];
};

// Red, green and blue, in that order.
constexpr Channels Channels555{{0x7C00, 0x03E0, 0x001F}, {0x0400, 0x0020, 0x0001}};
constexpr Channels Channels565{{0xF800, 0x07E0, 0x001F}, {0x0800, 0x0020, 0x0001}};

// Replaces each channel level of a 15- or 16-bit pixel by step(level, top).
template <class Step>
void StepChannels(GFXPage& page, int x, int y, Step step)
{
    // Pixels of other depths are left unchanged.
    uint8_t depth = page.GetDepth();
    if (depth != 15 && depth != 16)
        return;
    const Channels& channels = depth == 16 ? Channels565 : Channels555;
    uint32_t pixel = page.GetPixel(x, y);
    uint32_t result = 0;
    for (int i = 0; i < 3; ++i)
    {
        // The channel's largest level: 0x7C00 / 0x0400 = 31, and 63 for green in 5-6-5.
        uint32_t top = channels.mask[i] / channels.unit[i];
        uint32_t level = (pixel & channels.mask[i]) / channels.unit[i];
        // step must return at most top, or the level would spill into the next channel's bits.
        result |= step(level, top) * channels.unit[i];
    }
    page.PutPixel(x, y, result);
}

// The bytes a row of width pixels needs at depth; an unknown depth keeps current. For example,
// width 10 at depth 1 gives (10 + 7) / 8 = 2.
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
    // Rounded up to a multiple of 4: width 5 at depth 24 needs 15 bytes and gets a pitch of 16.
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
        // The old bitmap is selected back first, because GDI does not delete a bitmap that is
        // still selected into a device context.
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
    // The pixel memory is only forgotten here, not freed.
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
    // Both bounds are moved into 0 to size - 1, so a rectangle wholly off the page collapses onto
    // the edge. For example, left 700 and right 900 on width 640 both become 639.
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
    // The page deletes a device context it is given once it is replaced or released.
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

long long GFXPage::PlaceX(int x, bool absolute) const
{
    // Added in 64 bits, so the origin plus any int coordinate cannot overflow.
    return absolute ? x : (long long)x + m_originX;
}

long long GFXPage::PlaceY(int y, bool absolute) const
{
    return absolute ? y : (long long)y + m_originY;
}

ClipRect GFXPage::Clip() const
{
    return {m_clipLeft, m_clipTop, m_clipRight, m_clipBottom};
}

void GFXPage::PutPixel(int x, int y, uint32_t color, bool absolute)
{
    PlotAbsolute(PlaceX(x, absolute), PlaceY(y, absolute), color);
}

void GFXPage::PlotAbsolute(long long x, long long y, uint32_t color)
{
    // Tested against the clip rectangle before the int casts, so the casts never truncate.
    if (!Clip().Contains(x, y) || !m_pixels)
        return;
    if (!StorePackedPixel(Row(int(y)), size_t(x), m_depth, color))
        DebugLog("GFXPage::PutPixel unsupported depth %d\n", int(m_depth));
}

uint32_t GFXPage::GetPixel(int x, int y)
{
    long long px = PlaceX(x, false);
    long long py = PlaceY(y, false);
    // Tested against the whole page, not the clip rectangle.
    if (px < 0 || py < 0 || px >= m_width || py >= m_height || !m_pixels)
        return 0;
    uint32_t value = 0;
    if (!LoadPackedPixel(Row(int(py)), size_t(px), m_depth, value))
        DebugLog("GFXPage::GetPixel unsupported depth %d\n", int(m_depth));
    return value;
}

void GFXPage::DarkenPixel(int x, int y, int steps)
{
    // Each channel drops by up to 64 levels, stopping at 0: level 10 darkened by 12 gives 0.
    StepChannels(*this, x, y, [count = uint32_t(std::clamp(steps, 0, 64))](uint32_t level, uint32_t) {
        return level > count ? level - count : 0;
    });
}

void GFXPage::BrightenPixel(int x, int y, int steps)
{
    // Each channel rises to at most its top: a 5-bit level 28 brightened by 5 gives 31.
    StepChannels(*this, x, y, [count = uint32_t(std::clamp(steps, 0, 64))](uint32_t level, uint32_t top) {
        return std::min(level + count, top);
    });
}

void GFXPage::HalvePixel(int x, int y)
{
    if (m_depth != 15 && m_depth != 16)
        return;
    // The shift moves each channel's low bit into the top bit of the channel below; the mask
    // clears those bits. With 0x7BEF, 5-6-5 keeps 4, 5 and 4 bits.
    uint32_t mask = m_depth == 16 ? 0x7BEF : 0x3DEF;
    PutPixel(x, y, (GetPixel(x, y) >> 1) & mask);
}

void GFXPage::HLine(int x1, int x2, int y, uint32_t color, bool absolute)
{
    SpanAbsolute(PlaceX(x1, absolute), PlaceX(x2, absolute), PlaceY(y, absolute), color);
}

void GFXPage::SpanAbsolute(long long left, long long right, long long row, uint32_t color)
{
    if (!Clip().CutSpan(left, right, row) || !m_pixels)
        return;
    // After the cut the span lies inside the clip rectangle, so these casts keep their values.
    int x1 = int(left);
    int x2 = int(right);
    int y = int(row);
    if (x1 == x2)
    {
        PutPixel(x1, y, color, true);
        return;
    }
    uint8_t* pixels = Row(y);
    size_t count = size_t(x2 - x1 + 1);
    switch (m_depth)
    {
    case 1:
    {
        // Only whole bytes are filled directly; the partial bytes at each end go pixel by pixel.
        // For x1 = 3 and x2 = 20: firstWhole is 1 and endWhole is 2, so pixels 3–7 and 16–20 are
        // plotted and byte 1 (pixels 8–15) is filled.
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
        // Every bit of a whole byte takes the colour's low bit.
        Fill8(pixels + firstWhole, size_t(endWhole - firstWhole), color & 1 ? 0xFF : 0x00);
        break;
    }
    case 4:
        // Two pixels share a byte, so an odd first pixel or an even last pixel is plotted alone,
        // leaving whole byte pairs. For x1 = 3 and x2 = 8, pixels 3 and 8 are plotted and pixels
        // 4–7 fill bytes 2 and 3.
        if (x1 & 1)
            PutPixel(x1++, y, color, true);
        if (x2 > x1 && !(x2 & 1))
            PutPixel(x2--, y, color, true);
        // Multiplying the nibble by 17 repeats it in both halves of the byte: 0x5 becomes 0x55.
        if (x1 < x2)
            Fill8(pixels + x1 / 2, size_t(x2 - x1 + 1) / 2, (color & 0x0F) * 17);
        else if (x1 == x2)
            PutPixel(x1, y, color, true);
        break;
    case 8:
        Fill8(pixels + x1, count, color);
        break;
    case 15:
    case 16:
        Fill16(pixels + 2 * size_t(x1), 2 * count, color);
        break;
    case 24:
        Fill24(pixels + 3 * size_t(x1), 3 * count, color);
        break;
    case 32:
        Fill32(pixels + 4 * size_t(x1), 4 * count, color);
        break;
    default:
        DebugLog("GFXPage::HLine unsupported depth %d\n", int(m_depth));
        break;
    }
}

void GFXPage::Line(int x1, int y1, int x2, int y2, uint32_t color, bool absolute)
{
    LineAbsolute(PlaceX(x1, absolute), PlaceY(y1, absolute), PlaceX(x2, absolute), PlaceY(y2, absolute), color);
}

void GFXPage::LineAbsolute(long long x1, long long y1, long long x2, long long y2, uint32_t color)
{
    WalkLine(x1, y1, x2, y2, Clip(), [&](int x, int y) { PutPixel(x, y, color, true); });
}

int GFXPage::OutCode(long long x, long long y) const
{
    // Bits: 1 below the bottom, 2 above the top, 8 right and 4 left; 0 means inside. Two points
    // sharing a bit lie beyond the same border.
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
    long long ax = PlaceX(x1, absolute);
    long long ay = PlaceY(y1, absolute);
    long long bx = PlaceX(x2, absolute);
    long long by = PlaceY(y2, absolute);
    int code1 = OutCode(ax, ay);
    int code2 = OutCode(bx, by);
    while (code1 || code2)
    {
        // Both ends lie beyond the same border, so nothing is visible.
        if (code1 & code2)
            return;
        // Each pass moves one outside end onto a border it crosses, until both codes are 0.
        bool first = code1 != 0;
        int code = first ? code1 : code2;
        // A move to the top or bottom happens only for an end beyond that border. If dy were 0,
        // both ends would share that bit and the loop would already have returned, so dy is never
        // 0 there; the same holds for dx.
        __int128 dx = bx - ax;
        __int128 dy = by - ay;
        long long x;
        long long y;
        if (code & 3)
        {
            y = code & 1 ? m_clipBottom : m_clipTop;
            // With a = (0, -10), b = (10, 10) and top 0: x = 0 + 10 * 10 / 20 = 5, with division
            // truncated toward zero.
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
    LineAbsolute(ax, ay, bx, by, color);
}

// Only the rows inside the clip rectangle are visited.
void GFXPage::FilledBox(int x1, int y1, int x2, int y2, uint32_t color, bool absolute)
{
    long long left = PlaceX(x1, absolute);
    long long right = PlaceX(x2, absolute);
    long long top = PlaceY(y1, absolute);
    long long bottom = PlaceY(y2, absolute);
    if (!Clip().CutRows(top, bottom))
        return;
    // Each row is cut to the clip columns by SpanAbsolute.
    for (long long y = top; y <= bottom; ++y)
        SpanAbsolute(left, right, y, color);
}

void GFXPage::Box(int x1, int y1, int x2, int y2, uint32_t color)
{
    long long left = PlaceX(x1, false);
    long long right = PlaceX(x2, false);
    long long top = PlaceY(y1, false);
    long long bottom = PlaceY(y2, false);
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    // The top and bottom are drawn as spans and the sides as lines, so the corner pixels are
    // written twice.
    SpanAbsolute(left, right, top, color);
    SpanAbsolute(left, right, bottom, color);
    LineAbsolute(left, top, left, bottom, color);
    LineAbsolute(right, top, right, bottom, color);
}

// A negative rx leaves only the two end points of the diameter; the sign of
// ry does not matter.
void GFXPage::Ellipse(int cx, int cy, int rx, int ry, uint32_t color)
{
    long long x = PlaceX(cx, false);
    long long y = PlaceY(cy, false);
    if (rx < 0)
    {
        PlotAbsolute(x + rx, y, color);
        PlotAbsolute(x - rx, y, color);
        return;
    }
    // The absolute value is taken in 64 bits, so even the smallest int radius becomes positive.
    EllipseOutline(x, y, rx, std::llabs(ry), Clip(), [&](int px, int py) { PutPixel(px, py, color, true); });
}

void GFXPage::EllipseLarge(int cx, int cy, int rx, int ry, uint32_t color)
{
    Ellipse(cx, cy, rx, ry, color);
}

// A negative rx leaves only the diameter.
void GFXPage::FilledEllipse(int cx, int cy, int rx, int ry, uint32_t color)
{
    long long x = PlaceX(cx, false);
    long long y = PlaceY(cy, false);
    if (rx < 0)
    {
        SpanAbsolute(x + rx, x - rx, y, color);
        return;
    }
    EllipseSpans(x, y, rx, std::llabs(ry), Clip(), [&](int x1, int x2, int row) {
        SpanAbsolute(x1, x2, row, color);
    });
}

uint32_t GFXPage::PackColor(uint32_t r, uint32_t g, uint32_t b, uint32_t a) const
{
    // Channels are masked to the page's widths; depths 1, 4 and 8 get 0.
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
        // 8-bit channels lose their low bits: 255 becomes 31 for 5-bit channels and 63 for the
        // 6-bit one.
        return PackColor(r >> 3, g >> 3, b >> 3, a);
    case 16:
        return PackColor(r >> 3, g >> 2, b >> 3, a);
    default:
        return PackColor(r, g, b, a);
    }
}

uint32_t GFXPage::ColorFromCOLORREF(uint32_t value) const
{
    // A COLORREF holds red in its low byte and blue in its third byte.
    return PackColor8(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, 0);
}

uint32_t GFXPage::ColorFromRGB(uint32_t value) const
{
    // At 24 and 32 bits the 0xRRGGBB value already has the pixel's layout and passes unchanged,
    // high byte included.
    if (m_depth == 24 || m_depth == 32)
        return value;
    return PackColor8((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, 0);
}
}
