#pragma once
#include "Grafik/ContextDescriptor.h"

#include <cstdint>

// Small drawing contexts for the rasteriser tests.
namespace ContextFixtures
{
using QZ::Graphic::ContextDescriptor;

// Raw value of pixel (x, y) in a pattern that differs for every pixel of a
// small context and fits every depth of 8 bits and more.
inline uint32_t PatternValue(int depth, int x, int y)
{
    uint32_t v = uint32_t(x + 1) * 37u + uint32_t(y + 1) * 1009u;
    switch (depth)
    {
    case 1:
        return (x + y) % 2;
    case 4:
        return v & 0x0F;
    case 8:
        return v & 0xFF;
    case 15:
        return v & 0x7FFF;
    case 16:
        return v & 0xFFFF;
    case 24:
        return (v * 2654435761u) & 0xFFFFFF;
    default:
        return v * 2654435761u;
    }
}

inline void FillPattern(ContextDescriptor& context)
{
    for (int y = 0; y < context.GetHeight(); ++y)
        for (int x = 0; x < context.GetWidth(); ++x)
            context.PutDirectPixel(x, y, PatternValue(context.GetDepth(), x, y));
}

inline void FillRaw(ContextDescriptor& context, uint32_t raw)
{
    for (int y = 0; y < context.GetHeight(); ++y)
        for (int x = 0; x < context.GetWidth(); ++x)
            context.PutDirectPixel(x, y, raw);
}

inline uint32_t FormatOfDepth(int depth)
{
    return QZ::Graphic::ImageData::FormatFromDepth(depth);
}
}
