/*
 * Builds the per-depth table of raw pixel routines that ContextDescriptor dispatches through: put,
 * horizontal span, read-as-RGB, single-pixel copy and row copy with and without a colour key. Rows
 * are located from the buffer and pitch. Sub-byte depths pack pixels most-significant-first within
 * each byte, and byte depths share templates parameterised by pixel size. DepthRoutinesFor fills
 * the entries a depth supports, leaves the rest null, and then lets FillBlendRoutines add the
 * blending entries.
 */
#include "Grafik/DepthRoutineTable.h"

#include "Grafik/BlendRoutines.h"
#include "Grafik/ColorHelpers.h"
#include "Grafik/ContextDescriptor.h"
#include "Grafik/PixelAccess.h"
#include "Util/MemoryFill.h"

#include <cstring>

namespace QZ::Graphic
{
using namespace PixelAccess;

namespace
{
uint8_t* RowOf(ContextDescriptor& context, int y)
{
    // size_t arithmetic keeps y * pitch out of int range limits for large buffers.
    return context.GetBuffer() + size_t(y) * size_t(context.GetPitch());
}

const uint8_t* RowOf(const ContextDescriptor& context, int y)
{
    return context.GetBuffer() + size_t(y) * size_t(context.GetPitch());
}

uint32_t PaletteColor(const ContextDescriptor& context, uint32_t index)
{
    const Palette& palette = context.GetPalette();
    // Packs the palette entry of the index with red in bits 16-23, green in bits 8-15 and blue in
    // bits 0-7.
    return uint32_t(palette.Red(index)) << 16 | uint32_t(palette.Green(index)) << 8 | palette.Blue(index);
}

// Depth 1: the leftmost pixel is the most significant bit.
void PutPixel1(ContextDescriptor& c, int x, int y, uint32_t raw)
{
    uint8_t& byte = RowOf(c, y)[x / 8];
    uint8_t bit = uint8_t(0x80 >> (x % 8));
    // Any nonzero raw value sets the bit; only zero clears it.
    byte = raw ? byte | bit : byte & ~bit;
}

uint32_t GetPixel1(const ContextDescriptor& c, int x, int y)
{
    return PaletteColor(c, (RowOf(c, y)[x / 8] >> (7 - x % 8)) & 1);
}

// Depth 4: even x in the high nibble.
void PutPixel4(ContextDescriptor& c, int x, int y, uint32_t raw)
{
    uint8_t& byte = RowOf(c, y)[x / 2];
    // For x = 5 the odd index selects the low nibble of byte 2; for x = 4 it selects the high
    // nibble of the same byte. Only the low four bits of raw reach the byte in either case.
    byte = x % 2 ? uint8_t((byte & 0xF0) | (raw & 0x0F)) : uint8_t((byte & 0x0F) | (raw << 4));
}

uint32_t Nibble(const uint8_t* row, int x)
{
    return x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4;
}

void SetNibble(uint8_t* row, int x, uint32_t value)
{
    uint8_t& byte = row[x / 2];
    byte = x % 2 ? uint8_t((byte & 0xF0) | (value & 0x0F)) : uint8_t((byte & 0x0F) | (value << 4));
}

uint32_t GetPixel4(const ContextDescriptor& c, int x, int y)
{
    return PaletteColor(c, Nibble(RowOf(c, y), x));
}

void PutPixel8(ContextDescriptor& c, int x, int y, uint32_t raw)
{
    RowOf(c, y)[x] = uint8_t(raw);
}

uint32_t GetPixel8(const ContextDescriptor& c, int x, int y)
{
    return PaletteColor(c, RowOf(c, y)[x]);
}

void PutPixel16(ContextDescriptor& c, int x, int y, uint32_t raw)
{
    Store16(RowOf(c, y) + 2 * size_t(x), raw);
}

uint32_t GetPixel15(const ContextDescriptor& c, int x, int y)
{
    return Expand555(Load16(RowOf(c, y) + 2 * size_t(x)));
}

uint32_t GetPixel16(const ContextDescriptor& c, int x, int y)
{
    return Expand565(Load16(RowOf(c, y) + 2 * size_t(x)));
}

void PutPixel24(ContextDescriptor& c, int x, int y, uint32_t raw)
{
    Store24(RowOf(c, y) + 3 * size_t(x), raw);
}

uint32_t GetPixel24(const ContextDescriptor& c, int x, int y)
{
    return Load24(RowOf(c, y) + 3 * size_t(x));
}

void PutPixel32(ContextDescriptor& c, int x, int y, uint32_t raw)
{
    Store32(RowOf(c, y) + 4 * size_t(x), raw);
}

uint32_t GetPixel32(const ContextDescriptor& c, int x, int y)
{
    return Load32(RowOf(c, y) + 4 * size_t(x));
}

// Spans of the sub-byte depths: partial bytes pixel by pixel, whole bytes
// filled.
void HLine1(ContextDescriptor& c, int x1, int x2, int y, uint32_t color)
{
    // Within a single byte there is no whole byte to fill, so every pixel goes through PutPixel.
    if (x1 / 8 == x2 / 8)
    {
        for (int x = x1; x <= x2; ++x)
            c.PutPixel(x, y, color);
        return;
    }
    // Example with x1 = 3 and x2 = 20: firstWhole = 10/8 = 1 and lastWhole = 21/8 - 1 = 1. Pixels
    // 3..7 and 16..20 are set singly, and byte 1 (pixels 8..15) is filled.
    int firstWhole = (x1 + 7) / 8;
    int lastWhole = (x2 + 1) / 8 - 1;
    for (int x = x1; x < firstWhole * 8; ++x)
        c.PutPixel(x, y, color);
    for (int x = (lastWhole + 1) * 8; x <= x2; ++x)
        c.PutPixel(x, y, color);
    if (lastWhole >= firstWhole)
        Fill8(RowOf(c, y) + firstWhole, size_t(lastWhole - firstWhole + 1), c.MapColor(color) ? 0xFF : 0);
}

void HLine4(ContextDescriptor& c, int x1, int x2, int y, uint32_t color)
{
    int first = x1;
    int last = x2;
    // Odd starts and even ends are half-bytes and are drawn singly. For x1 = 3 and x2 = 8, pixels
    // 3 and 8 are put, and bytes 2 and 3 (pixels 4..7) are filled.
    if (first % 2)
        c.PutPixel(first++, y, color);
    if (last >= first && last % 2 == 0)
        c.PutPixel(last--, y, color);
    if (last > first)
        Fill8(RowOf(c, y) + first / 2, size_t(last - first + 1) / 2, (c.MapColor(color) & 0x0F) * 17);
}

void HLine8(ContextDescriptor& c, int x1, int x2, int y, uint32_t color)
{
    Fill8(RowOf(c, y) + x1, size_t(x2 - x1 + 1), c.MapColor(color));
}

void HLine16(ContextDescriptor& c, int x1, int x2, int y, uint32_t color)
{
    // The fill length is in bytes, two per pixel. The 24- and 32-bit spans likewise pass 3 and 4
    // bytes per pixel.
    Fill16(RowOf(c, y) + 2 * size_t(x1), 2 * size_t(x2 - x1 + 1), c.MapColor(color));
}

void HLine24(ContextDescriptor& c, int x1, int x2, int y, uint32_t color)
{
    Fill24(RowOf(c, y) + 3 * size_t(x1), 3 * size_t(x2 - x1 + 1), c.MapColor(color));
}

void HLine32(ContextDescriptor& c, int x1, int x2, int y, uint32_t color)
{
    Fill32(RowOf(c, y) + 4 * size_t(x1), 4 * size_t(x2 - x1 + 1), c.MapColor(color));
}

template <int Bytes>
void CopyPixelOf(uint8_t* target, const uint8_t* source)
{
    std::memcpy(target, source, Bytes);
}

template <int Bytes>
void CopyPixelMaskedOf(uint8_t* target, const uint8_t* source, const uint8_t* mask)
{
    if (*mask)
        std::memcpy(target, source, Bytes);
}

template <int Bytes>
void CopyRowOf(ContextDescriptor& s, int sx, int sy, int count, int dx, int dy, ContextDescriptor& t)
{
    // memmove allows the rows to overlap, as when source and target are the same context.
    std::memmove(t.PixelAddress(dx, dy), s.PixelAddress(sx, sy), size_t(count) * Bytes);
}

void CopyRow4(ContextDescriptor& s, int sx, int sy, int count, int dx, int dy, ContextDescriptor& t)
{
    const uint8_t* from = RowOf(s, sy);
    uint8_t* to = RowOf(t, dy);
    // With different nibble parity, source and target bytes never line up, so each pixel is moved
    // singly.
    if (sx % 2 != dx % 2)
    {
        for (int i = 0; i < count; ++i)
            SetNibble(to, dx + i, Nibble(from, sx + i));
        return;
    }
    // Example with sx = 3, dx = 5, count = 6: nibble 3 goes to 5, then bytes 2..3 (pixels 4..7)
    // move to bytes 3..4 (pixels 6..9), and nibble 8 goes to 10.
    int i = 0;
    if (sx % 2 && count > 0)
    {
        SetNibble(to, dx, Nibble(from, sx));
        i = 1;
    }
    int wholeBytes = (count - i) / 2;
    std::memmove(to + (dx + i) / 2, from + (sx + i) / 2, size_t(wholeBytes));
    i += 2 * wholeBytes;
    if (i < count)
        SetNibble(to, dx + i, Nibble(from, sx + i));
}

uint32_t Bit(const uint8_t* row, int x)
{
    return (row[x / 8] >> (7 - x % 8)) & 1;
}

void SetBit(uint8_t* row, int x, uint32_t value)
{
    uint8_t bit = uint8_t(0x80 >> (x % 8));
    row[x / 8] = value ? row[x / 8] | bit : row[x / 8] & ~bit;
}

// Rows at the same bit position are copied bytewise; others bit by bit.
void CopyRow1(ContextDescriptor& s, int sx, int sy, int count, int dx, int dy, ContextDescriptor& t)
{
    const uint8_t* from = RowOf(s, sy);
    uint8_t* to = RowOf(t, dy);
    if (count <= 8 || sx % 8 != dx % 8)
    {
        for (int i = 0; i < count; ++i)
            SetBit(to, dx + i, Bit(from, sx + i));
        return;
    }
    // Example with sx = 5, dx = 13, count = 20: bits 5..7 are copied singly (i becomes 3). Then
    // two whole bytes move, source bytes 1..2 to target bytes 2..3. Finally bit i = 19 is copied
    // singly.
    int i = 0;
    while ((sx + i) % 8 && i < count)
    {
        SetBit(to, dx + i, Bit(from, sx + i));
        ++i;
    }
    int wholeBytes = (count - i) / 8;
    std::memmove(to + (dx + i) / 8, from + (sx + i) / 8, size_t(wholeBytes));
    for (i += 8 * wholeBytes; i < count; ++i)
        SetBit(to, dx + i, Bit(from, sx + i));
}

void CopyRowKeyed4(ContextDescriptor& s, int sx, int sy, int count, int dx, int dy, uint32_t key,
                   ContextDescriptor& t)
{
    const uint8_t* from = RowOf(s, sy);
    uint8_t* to = RowOf(t, dy);
    for (int i = 0; i < count; ++i)
    {
        uint32_t value = Nibble(from, sx + i);
        // The key is compared with the raw nibble, so it must already be a palette index, not an
        // RGB colour.
        if (value != key)
            SetNibble(to, dx + i, value);
    }
}

template <int Bytes>
uint32_t LoadRaw(const uint8_t* p)
{
    if constexpr (Bytes == 1)
        return *p;
    else if constexpr (Bytes == 2)
        return Load16(p);
    else if constexpr (Bytes == 3)
        return Load24(p);
    else
        return Load32(p);
}

template <int Bytes>
void CopyRowKeyedOf(ContextDescriptor& s, int sx, int sy, int count, int dx, int dy, uint32_t key,
                    ContextDescriptor& t)
{
    const uint8_t* from = s.PixelAddress(sx, sy);
    uint8_t* to = t.PixelAddress(dx, dy);
    for (int i = 0; i < count; ++i, from += Bytes, to += Bytes)
        if (LoadRaw<Bytes>(from) != key)
            std::memcpy(to, from, Bytes);
}

template <int Bytes>
void FillByteRoutines(DepthRoutineTable& table)
{
    // The byte-sized depths share these four entries. Depths 1 and 4 set their own row routines in
    // the switch and are given no single-pixel copy there.
    table.copyPixel = CopyPixelOf<Bytes>;
    table.copyPixelMasked = CopyPixelMaskedOf<Bytes>;
    table.copyRowRaw = CopyRowOf<Bytes>;
    table.copyRowKeyedRaw = CopyRowKeyedOf<Bytes>;
}
}

DepthRoutineTable DepthRoutinesFor(int depth)
{
    // Value-initialised, so every entry not set below is null, which the drawing methods test
    // before calling.
    DepthRoutineTable table{};
    switch (depth)
    {
    case 1:
        table.putPixelRaw = PutPixel1;
        table.hLineRaw = HLine1;
        table.getPixelRGB = GetPixel1;
        table.copyRowRaw = CopyRow1;
        break;
    case 4:
        table.putPixelRaw = PutPixel4;
        table.hLineRaw = HLine4;
        table.getPixelRGB = GetPixel4;
        table.copyRowRaw = CopyRow4;
        table.copyRowKeyedRaw = CopyRowKeyed4;
        break;
    case 8:
        table.putPixelRaw = PutPixel8;
        table.hLineRaw = HLine8;
        table.getPixelRGB = GetPixel8;
        FillByteRoutines<1>(table);
        break;
    case 15:
    case 16:
        table.putPixelRaw = PutPixel16;
        table.hLineRaw = HLine16;
        // Depths 15 and 16 store two bytes the same way and differ only in how a pixel expands to
        // RGB.
        table.getPixelRGB = depth == 15 ? GetPixel15 : GetPixel16;
        FillByteRoutines<2>(table);
        break;
    case 24:
        table.putPixelRaw = PutPixel24;
        table.hLineRaw = HLine24;
        table.getPixelRGB = GetPixel24;
        FillByteRoutines<3>(table);
        break;
    case 32:
        table.putPixelRaw = PutPixel32;
        table.hLineRaw = HLine32;
        table.getPixelRGB = GetPixel32;
        FillByteRoutines<4>(table);
        break;
    default:
        break;
    }
    // Runs for every depth, the unsupported default included.
    FillBlendRoutines(table, depth);
    return table;
}
}
