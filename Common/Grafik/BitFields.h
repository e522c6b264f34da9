#pragma once
#include "Grafik/ImageData.h"

#include <cstdint>
#include <memory>

namespace QZ::Graphic
{
// Where the channels of a 16- or 32-bit pixel value lie; a mask of 0 is a
// channel the pixel does not carry.
struct BitFieldMasks
{
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
    uint32_t alpha = 0;

    bool operator==(const BitFieldMasks&) const = default;

    // Every mask one run of bits inside a pixel of bits bits, no two sharing
    // a bit.
    bool FitPixelsOf(uint32_t bits) const;
};

// Image data of format 7 when there is an alpha mask, else 6, holding the
// pixels of raw (format 4 rows for 16-bit values, format 6 rows for 32-bit
// ones) with every channel scaled to 8 bits.
std::unique_ptr<ImageData> DecodeBitFields(const ImageData& raw, const BitFieldMasks& masks);
}
