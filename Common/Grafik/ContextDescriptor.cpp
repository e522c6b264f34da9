/*
 * Implements the software drawing context over ImageData. Creating, setting, converting and
 * assigning data each record the depth, fetch that depth's routine table and recompute the row
 * length through SetupDepthFunctions. Pixel calls map 0xRRGGBB colours to raw values through
 * MapColor and honour the clip rectangle and the disabled switch, while the direct calls take raw
 * values and check only the image bounds. ClipArea cuts copy rectangles on both sides for the area
 * operations.
 */
#include "Grafik/ContextDescriptor.h"

#include "Grafik/PackedPixel.h"
#include "Util/DebugLog.h"

#include <cstring>
#include <memory>

namespace QZ::Graphic
{
ContextDescriptor::ContextDescriptor() = default;

ContextDescriptor::ContextDescriptor(const ImageData& source) : ImageData()
{
    // The copy goes through CopyRowsFrom rather than ImageData's copy, so the new context gets a
    // buffer of its own from CreateData.
    CopyRowsFrom(source);
}

ContextDescriptor::ContextDescriptor(const ContextDescriptor& other) : ImageData()
{
    CopyRowsFrom(other);
}

ContextDescriptor::~ContextDescriptor() = default;

// Copies line bytes of every row, so a context over part of a larger buffer
// never reads past its last row.
void ContextDescriptor::CopyRowsFrom(const ImageData& source)
{
    // The source's pitch is kept; when the source has no buffer, the newly created data stays
    // uncopied.
    if (!CreateData(source.GetWidth(), source.GetHeight(), source.GetFormat(), source.GetPitch()))
        return;
    SetPalette(source.GetPalette());
    SetKeyFlag(source.GetKeyFlag());
    SetColorKey(source.GetColorKey());
    const uint8_t* from = source.GetBuffer();
    if (!from)
        return;
    size_t bytes = size_t(GetLineBytes());
    for (int row = 0; row < m_size.y; ++row)
        std::memcpy(m_buffer + size_t(row) * size_t(m_pitch), from + size_t(row) * size_t(source.GetPitch()), bytes);
}

ContextDescriptor& ContextDescriptor::operator=(const ImageData& other)
{
    // After ImageData's part is copied, routines and pitch are rebuilt from m_depth and the new
    // width, and SetupDepthFunctions replaces the pitch with the tight row length.
    ImageData::operator=(other);
    SetupDepthFunctions();
    return *this;
}

ContextDescriptor& ContextDescriptor::operator=(const ContextDescriptor& other)
{
    return *this = static_cast<const ImageData&>(other);
}

void ContextDescriptor::Reset()
{
    // Returns to the empty state, with drawing switched off until data is given again.
    FreeBuffer();
    m_size = Point();
    m_pitch = m_lineBytes = 0;
    m_format = FormatNone;
    m_palette.Release();
    m_colorKey = 0;
    m_keyFlag = 0;
    m_disabled = true;
    m_depth = 0;
    m_clipLeft = m_clipTop = m_clipRight = m_clipBottom = 0;
    m_routines = DepthRoutineTable{};
}

void ContextDescriptor::ResetClipRect()
{
    m_clipLeft = 0;
    m_clipTop = 0;
    // The whole image; with zero width or height the right or bottom edge is -1, so no pixel
    // passes the clip tests.
    m_clipRight = m_size.x - 1;
    m_clipBottom = m_size.y - 1;
}

void ContextDescriptor::SetupDepthFunctions()
{
    // The routine table is taken even for a depth with no known row length, in which case the
    // pitch stays as it was.
    m_routines = DepthRoutinesFor(m_depth);
    long long w = m_size.x;
    long long bytes = -1;
    switch (m_depth)
    {
    case 1:
        // Rows round up to whole bytes: width 13 gives 2 bytes at depth 1 and 7 at depth 4.
        bytes = w / 8 + (w % 8 ? 1 : 0);
        break;
    case 4:
        bytes = w / 2 + (w % 2);
        break;
    case 8:
        bytes = w;
        break;
    case 15:
    case 16:
        bytes = 2 * w;
        break;
    case 24:
        bytes = 3 * w;
        break;
    case 32:
        bytes = 4 * w;
        break;
    default:
        return;
    }
    m_pitch = m_lineBytes = int(bytes);
}

void ContextDescriptor::SetData(int width, int height, int pitch, uint32_t format, uint8_t* buffer)
{
    ImageData::SetData(width, height, pitch, format, buffer);
    // The depth must be set before SetupDepthFunctions; a nonzero pitch is restored afterwards
    // because that call overwrote it with the tight row length.
    m_depth = ImageData::GetDepth();
    ResetClipRect();
    m_disabled = false;
    SetupDepthFunctions();
    if (pitch)
        m_pitch = pitch;
}

bool ContextDescriptor::CreateData(int width, int height, uint32_t format, int pitch)
{
    if (!ImageData::CreateData(width, height, format, pitch))
        return false;
    m_depth = ImageData::GetDepth();
    ResetClipRect();
    m_disabled = false;
    SetupDepthFunctions();
    if (pitch)
        m_pitch = pitch;
    return true;
}

bool ContextDescriptor::ConvertSelfTo(uint32_t format, int pitch, uint8_t keyFlag, uint32_t key, int x, int y,
                                      int width, int height)
{
    if (!ImageData::ConvertSelfTo(format, pitch, keyFlag, key, x, y, width, height))
        return false;
    // The pitch left by the base conversion is saved before SetupDepthFunctions overwrites it, and
    // put back when a pitch was requested.
    int keptPitch = m_pitch;
    m_depth = ImageData::GetDepth();
    SetupDepthFunctions();
    if (pitch)
        m_pitch = keptPitch;
    return true;
}

bool ContextDescriptor::ConvertSelfToDepth(int depth, int pitch, uint8_t keyFlag, uint32_t key, int x, int y,
                                           int width, int height)
{
    return ConvertSelfTo(FormatFromDepth(depth), pitch, keyFlag, key, x, y, width, height);
}

ContextDescriptor* ContextDescriptor::ConvertTo(uint32_t format, int pitch, uint8_t keyFlag, uint32_t key, int x,
                                                int y, int width, int height) const
{
    // Zero width or height means the full size; on either failure the unique_ptr frees the new
    // context and null is returned.
    if (!width)
        width = m_size.x;
    if (!height)
        height = m_size.y;
    std::unique_ptr<ContextDescriptor> converted(new ContextDescriptor);
    if (!converted->CreateData(width, height, format, pitch))
    {
        DebugLog("ContextDescriptor::ConvertTo: CreateData failed");
        return nullptr;
    }
    if (!ConvertInto(converted.get(), keyFlag, key, x, y, width, height))
    {
        DebugLog("ContextDescriptor::ConvertTo: ConvertInto failed");
        return nullptr;
    }
    return converted.release();
}

ContextDescriptor* ContextDescriptor::ConvertToDepth(int depth, int pitch, uint8_t keyFlag, uint32_t key, int x,
                                                     int y, int width, int height) const
{
    return ConvertTo(FormatFromDepth(depth), pitch, keyFlag, key, x, y, width, height);
}

uint32_t ContextDescriptor::MapColor(uint32_t color) const
{
    switch (m_depth)
    {
    case 1:
    case 4:
    case 8:
        return uint32_t(PaletteIndex(color));
    case 15:
        // The top bits of each channel are kept: 0xFF8040 at depth 15 gives red 31, green 16 and
        // blue 8, that is 0x7E08; depth 16 keeps six green bits instead.
        return ((color & 0xFF0000) >> 19) << 10 | ((color & 0xFF00) >> 11) << 5 | (color & 0xFF) >> 3;
    case 16:
        return ((color & 0xF80000) >> 19) << 11 | ((color & 0xFC00) >> 10) << 5 | (color & 0xF8) >> 3;
    case 24:
        return color & 0xFFFFFF;
    default:
        return color;
    }
}

int ContextDescriptor::PaletteIndex(uint32_t color) const
{
    // Without palette entries every colour maps to index 0.
    return m_palette.Count() ? m_palette.FindNearest(color) : 0;
}

void ContextDescriptor::PutPixel(int x, int y, uint32_t color)
{
    // Pixels outside the clip rectangle, without a buffer or while disabled are dropped silently.
    if (!m_buffer || m_disabled || x < m_clipLeft || x > m_clipRight || y < m_clipTop || y > m_clipBottom)
        return;
    PutPixelUnclipped(x, y, color);
}

// No bounds check here: the caller must already have placed x and y inside the buffer.
void ContextDescriptor::PutPixelUnclipped(int x, int y, uint32_t color)
{
    if (m_routines.putPixelRaw)
        m_routines.putPixelRaw(*this, x, y, MapColor(color));
}

uint32_t ContextDescriptor::GetPixel(int x, int y) const
{
    // Outside the clip rectangle, or without a read routine, the result is 0, the same value as a
    // black pixel.
    if (!m_buffer || m_disabled || x < m_clipLeft || x > m_clipRight || y < m_clipTop || y > m_clipBottom ||
        !m_routines.getPixelRGB)
        return 0;
    return m_routines.getPixelRGB(*this, x, y);
}

namespace
{
bool IsDirectDepth(int depth)
{
    switch (depth)
    {
    case 1:
    case 4:
    case 8:
    case 15:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}
}

void ContextDescriptor::PutDirectPixel(int x, int y, uint32_t raw)
{
    // Only the image bounds are checked; the clip rectangle and the disabled switch do not apply
    // to raw writes. At depth 4 only the low four bits are passed on.
    if (!m_buffer || x < 0 || y < 0 || x >= m_size.x || y >= m_size.y)
        return;
    if (!IsDirectDepth(m_depth))
    {
        DebugLog("ContextDescriptor::PutDirectPixel unsupported depth %d\n", m_depth);
        return;
    }
    m_routines.putPixelRaw(*this, x, y, m_depth == 4 ? raw & 0x0F : raw);
}

uint32_t ContextDescriptor::GetDirectPixel(int x, int y) const
{
    if (!m_buffer || x < 0 || y < 0 || x >= m_size.x || y >= m_size.y)
        return 0;
    uint32_t value = 0;
    // The row starts at y times the pitch; for a depth LoadPackedPixel does not handle, 0 is
    // returned and the depth logged.
    if (!LoadPackedPixel(m_buffer + size_t(y) * size_t(m_pitch), size_t(x), m_depth, value))
        DebugLog("ContextDescriptor::GetDirectPixel unsupported depth %d\n", m_depth);
    return value;
}

void ContextDescriptor::SetClipRect(int left, int top, int right, int bottom)
{
    // Each bad edge falls back to the image's edge: at 100 by 100, (-5, 10, 150, 20) gives left 0,
    // top 10, right 99, bottom 20. The left > right test uses right as passed.
    m_clipLeft = left < 0 || left >= m_size.x || left > right ? 0 : left;
    m_clipTop = top < 0 || top >= m_size.y || top > bottom ? 0 : top;
    m_clipRight = right < 0 || right >= m_size.x ? m_size.x - 1 : right;
    m_clipBottom = bottom < 0 || bottom >= m_size.y ? m_size.y - 1 : bottom;
}

bool ContextDescriptor::ReplaceColor(uint32_t from, uint32_t to)
{
    bool replaced = false;
    for (int x = 0; x < m_size.x; ++x)
        for (int y = 0; y < m_size.y; ++y)
            if (GetPixelARGB(x, y) == from)
            {
                PutPixel(x, y, to);
                replaced = true;
            }
    return replaced;
}

bool ContextDescriptor::ClipArea(int& sx, int& sy, int& w, int& h, int& dx, int& dy, const ContextDescriptor& target,
                                 int* cutLeft, int* cutTop) const
{
    if (w <= 0 || h <= 0)
        return false;
    // Sums are taken in 64 bits so a place near the int limit plus a width cannot wrap.
    if (sx > m_clipRight || sy > m_clipBottom || (long long)sx + w <= m_clipLeft || (long long)sy + h <= m_clipTop)
        return false;
    int ox = 0;
    int oy = 0;
    // Example: with source clip left 0, sx -10 and w 50 give ox 10, w 40, sx 0; with dx 5 the
    // target place is 15, and a target clip left of 20 cuts 5 more, leaving sx 5, w 35, ox 15, dx
    // 20.
    if (sx < m_clipLeft)
    {
        ox = m_clipLeft - sx;
        w -= ox;
        sx = m_clipLeft;
    }
    if (sy < m_clipTop)
    {
        oy = m_clipTop - sy;
        h -= oy;
        sy = m_clipTop;
    }
    if ((long long)sx + w - 1 > m_clipRight)
        w = m_clipRight - sx + 1;
    if ((long long)sy + h - 1 > m_clipBottom)
        h = m_clipBottom - sy + 1;
    long long tx = (long long)dx + ox;
    long long ty = (long long)dy + oy;
    // A false result here leaves sx, sy, w and h already cut on the source side.
    if (tx > target.m_clipRight || ty > target.m_clipBottom || tx + w <= target.m_clipLeft ||
        ty + h <= target.m_clipTop)
        return false;
    if (tx < target.m_clipLeft)
    {
        int cut = int(target.m_clipLeft - tx);
        sx += cut;
        w -= cut;
        ox += cut;
        tx = target.m_clipLeft;
    }
    if (ty < target.m_clipTop)
    {
        int cut = int(target.m_clipTop - ty);
        sy += cut;
        h -= cut;
        oy += cut;
        ty = target.m_clipTop;
    }
    if (tx + w - 1 > target.m_clipRight)
        w = int(target.m_clipRight - tx + 1);
    if (ty + h - 1 > target.m_clipBottom)
        h = int(target.m_clipBottom - ty + 1);
    dx = int(tx);
    dy = int(ty);
    if (cutLeft)
        *cutLeft = ox;
    if (cutTop)
        *cutTop = oy;
    // The trims against the target can still leave an empty rectangle, hence this last check.
    return w > 0 && h > 0;
}
}
