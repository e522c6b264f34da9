#pragma once
#include "Util/LittleEndian.h"

#include <cstdint>

// Unaligned little-endian loads and stores of packed pixels.
namespace QZ::Graphic::PixelAccess
{
using LittleEndian::Load16;
using LittleEndian::Load32;
using LittleEndian::Store16;
using LittleEndian::Store32;

inline uint32_t Load24(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

inline void Store24(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
}

// x / 255, exact for 0 <= x <= 65025 (every product of two bytes).
inline uint32_t Div255(uint32_t x)
{
    return (x * 0x8081u) >> 23;
}
}
