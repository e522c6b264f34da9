#pragma once
#include <cstdint>

namespace QZ::Graphic
{
// Pixel-format codes of image data. Multi-byte pixels are little-endian.
enum ImageFormat : uint32_t
{
    FormatNone = 0,
    FormatP8 = 1,        // 8-bit palette index
    FormatA1R5G5B5 = 2,  // bit 15 alpha (1 = opaque)
    FormatX1R5G5B5 = 3,
    FormatR5G6B5 = 4,
    FormatR8G8B8 = 5,    // bytes blue, green, red
    FormatX8R8G8B8 = 6,
    FormatA8R8G8B8 = 7,
    FormatA8 = 8,        // alpha only
    FormatA4R4G4B4 = 9,
    FormatUnused = 10,
    FormatP4 = 11,       // two pixels a byte, first in the high nibble
    FormatP1 = 12,       // eight pixels a byte, first in bit 7
    FormatP2 = 13        // four pixels a byte, first in bits 6-7
};
}
