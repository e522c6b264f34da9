/*
 * Checks bit-field channel masks, and expands 16- or 32-bit pixels packed by them into image data
 * with 8 bits per channel. A Channel is built once per mask and maps each pixel value to a level
 * from 0 to 255. DecodeBitFields applies the four channels to every pixel, row by row.
 */
#include "Grafik/BitFields.h"

#include "Util/LittleEndian.h"

#include <bit>

namespace QZ::Graphic
{
namespace
{
// Shifts the mask down to its lowest set bit; a single run is then all ones, and adding 1 shares
// no bit with it. 0x07E0 gives 0x3F, and 0x3F & 0x40 is 0. 0x0505 gives 0x505 & 0x506 = 0x504, so
// it is not one run. The 64-bit value keeps 0xFFFFFFFF + 1 from wrapping.
bool IsOneRun(uint32_t mask)
{
    if (mask == 0)
        return true;
    uint64_t run = uint64_t(mask) >> std::countr_zero(mask);
    return (run & (run + 1)) == 0;
}

// One channel of pixel values, scaled from its width to 0..255.
class Channel
{
public:
    // m_max is the highest level the channel holds; mask 0x7C00 gives shift 10 and max 31.
    explicit Channel(uint32_t mask)
        : m_mask(mask), m_shift(mask ? std::countr_zero(mask) : 0), m_max(mask ? uint64_t(mask) >> m_shift : 0)
    {
    }

    uint32_t Of(uint32_t value) const
    {
        // A zero mask yields 0, so a missing alpha channel decodes as 0.
        if (m_max == 0)
            return 0;
        uint64_t level = (value & m_mask) >> m_shift;
        // Rounds to the nearest level: level 16 of max 31 gives (4080 + 15) / 31 = 132.
        return uint32_t((level * 255 + m_max / 2) / m_max);
    }

private:
    uint32_t m_mask;
    int m_shift;
    uint64_t m_max;
};
}

bool BitFieldMasks::FitPixelsOf(uint32_t bits) const
{
    const uint32_t masks[] = {red, green, blue, alpha};
    uint32_t used = 0;
    for (uint32_t mask : masks)
    {
        // The bits < 32 test keeps the shift in range. A mask with bits above the pixel width,
        // bits shared with another mask, or more than one run fails.
        if (!IsOneRun(mask) || (used & mask) || (bits < 32 && mask >> bits))
            return false;
        used |= mask;
    }
    return true;
}

std::unique_ptr<ImageData> DecodeBitFields(const ImageData& raw, const BitFieldMasks& masks)
{
    auto image = std::make_unique<ImageData>();
    // An alpha mask gives A8R8G8B8 output, otherwise X8R8G8B8; the result is nullptr when the data
    // cannot be created.
    if (!image->CreateData(raw.GetWidth(), raw.GetHeight(), masks.alpha ? FormatA8R8G8B8 : FormatX8R8G8B8, 0))
        return nullptr;
    const Channel red(masks.red), green(masks.green), blue(masks.blue), alpha(masks.alpha);
    // Any raw format other than 4 bytes a pixel is read as 2-byte values.
    bool wide = ImageData::BytesPerPixel(raw.GetFormat()) == 4;
    for (int y = 0; y < raw.GetHeight(); ++y)
    {
        const uint8_t* source = raw.GetRow(y);
        uint8_t* target = image->GetRow(y);
        for (int x = 0; x < raw.GetWidth(); ++x, target += 4)
        {
            uint32_t value =
                wide ? LittleEndian::Load32(source + 4 * size_t(x)) : LittleEndian::Load16(source + 2 * size_t(x));
            // Stored little-endian, so the bytes run blue, green, red, alpha.
            LittleEndian::Store32(target, alpha.Of(value) << 24 | red.Of(value) << 16 | green.Of(value) << 8 |
                                              blue.Of(value));
        }
    }
    return image;
}
}
