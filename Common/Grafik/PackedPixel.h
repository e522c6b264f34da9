#pragma once
#include "Grafik/PixelAccess.h"

#include <cstddef>
#include <cstdint>

// One pixel of a row at 1, 4, 8, 15, 16, 24 or 32 bits per pixel; the
// sub-byte depths keep the leftmost pixel in the high bits. Both return
// false for any other depth and leave the row alone.
namespace QZ::Graphic
{
inline bool LoadPackedPixel(const uint8_t* row, size_t x, int depth, uint32_t& value)
{
    switch (depth)
    {
    case 1:
        value = (row[x / 8] >> (7 - x % 8)) & 1;
        return true;
    case 4:
        value = x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4;
        return true;
    case 8:
        value = row[x];
        return true;
    case 15:
    case 16:
        value = PixelAccess::Load16(row + 2 * x);
        return true;
    case 24:
        value = PixelAccess::Load24(row + 3 * x);
        return true;
    case 32:
        value = PixelAccess::Load32(row + 4 * x);
        return true;
    default:
        return false;
    }
}

inline bool StorePackedPixel(uint8_t* row, size_t x, int depth, uint32_t value)
{
    switch (depth)
    {
    case 1:
    {
        uint8_t bit = uint8_t(0x80 >> (x % 8));
        row[x / 8] = uint8_t(value ? row[x / 8] | bit : row[x / 8] & ~bit);
        return true;
    }
    case 4:
        if (x % 2)
            row[x / 2] = uint8_t((row[x / 2] & 0xF0) | (value & 0x0F));
        else
            row[x / 2] = uint8_t((row[x / 2] & 0x0F) | (value & 0x0F) << 4);
        return true;
    case 8:
        row[x] = uint8_t(value);
        return true;
    case 15:
    case 16:
        PixelAccess::Store16(row + 2 * x, value);
        return true;
    case 24:
        PixelAccess::Store24(row + 3 * x, value);
        return true;
    case 32:
        PixelAccess::Store32(row + 4 * x, value);
        return true;
    default:
        return false;
    }
}
}
