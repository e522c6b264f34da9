/*
 * Converts an Image's pixels to another depth by building a second Image of the same size at the
 * new depth. It fills that image pixel by pixel through GetPixel and PutPixel, then moves its
 * buffer into this one. IsSupported lists the accepted pairs. 8-bit sources go through the palette
 * to 0xRRGGBB first, and the 15-to-16 and 16-to-15 pairs repack the fields directly.
 */
#include "Grafik/Image.h"

#include "Grafik/Palette.h"
#include "Util/DebugLog.h"

#include <new>

namespace
{
uint32_t To555(uint32_t red, uint32_t green, uint32_t blue)
{
    return (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3;
}

uint32_t To565(uint32_t red, uint32_t green, uint32_t blue)
{
    return (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
}

uint32_t From555To565(uint32_t p)
{
    uint32_t green = (p >> 5) & 31;
    // Green widens from 5 to 6 bits with rounding: 31 gives (1953 + 15) / 31 = 63, and 16 gives
    // 33.
    return ((p >> 10) & 31) << 11 | ((green * 63 + 15) / 31) << 5 | (p & 31);
}

uint32_t From565To555(uint32_t p)
{
    // Shifting by 6 drops green's lowest bit, turning 6-bit green into 5 bits.
    return ((p >> 11) & 31) << 10 | ((p >> 6) & 31) << 5 | (p & 31);
}

// 0xRRGGBB of a 15- or 16-bit pixel as the conversions to 24 and 32 bits spread it.
uint32_t RgbOf(uint8_t depth, uint32_t p)
{
    if (depth == 15)
        return ((p >> 10) & 31) * 255 / 31 << 16 | ((p >> 5) & 31) * 255 / 31 << 8 | (p & 31) * 255 / 31;
    // 16-bit fields are only shifted up, so a full red of 31 becomes 248 rather than 255, unlike
    // the scaled 15-bit case.
    return (((p >> 11) & 31) << 3 & 0xFF) << 16 | (((p >> 5) & 63) << 2 & 0xFF) << 8 | ((p & 31) << 3 & 0xFF);
}

uint32_t PaletteRgb(const Palette& palette, uint32_t index)
{
    return uint32_t(palette.Red(index)) << 16 | uint32_t(palette.Green(index)) << 8 | palette.Blue(index);
}

// The pixel of 0xRRGGBB at a depth of 15, 16, 24 or 32.
uint32_t PixelOfRgb(uint8_t depth, uint32_t rgb)
{
    uint32_t red = (rgb >> 16) & 0xFF;
    uint32_t green = (rgb >> 8) & 0xFF;
    uint32_t blue = rgb & 0xFF;
    if (depth == 15)
        return To555(red, green, blue);
    if (depth == 16)
        return To565(red, green, blue);
    // 24 and 32 bits take the low 24 bits of the colour as they are.
    return rgb & 0xFFFFFF;
}

bool IsSupported(uint8_t from, uint8_t to)
{
    switch (from)
    {
    case 8:
    case 24:
    case 32:
        return to == 15 || to == 16 || to == 24 || to == 32;
    case 15:
        return to == 16 || to == 24 || to == 32;
    case 16:
        return to == 15 || to == 24;
    default:
        return false;
    }
}
}

bool Image::Convert(uint8_t depth, const Palette* palette)
{
    uint8_t from = m_depth;
    // Asking for the current depth returns false and changes nothing.
    if (depth == from)
        return false;
    if (from != 8 && from != 15 && from != 16 && from != 24 && from != 32)
    {
        DebugLog("Fehler: Image.Convert Unsupported Format %lu.", static_cast<unsigned long>(from));
        return false;
    }
    if (!IsSupported(from, depth))
    {
        DebugLog("Fehler: Image.Convert Baustelle (%d to %d).", int(from), int(depth));
        return false;
    }
    if (from == 8 && !palette)
    {
        DebugLog("Fehler: Image.Convert No Palette (%d to %d).", int(from), int(depth));
        return false;
    }

    // The target starts with the old key; a converted 8-bit image gets tag 0.
    Image converted(m_width, m_height, depth, from == 8 ? 0 : m_tag, m_transparentColor);
    if (!converted.m_pixels || !m_pixels)
        return false;
    for (uint32_t y = 0; y < m_height; ++y)
    {
        for (uint32_t x = 0; x < m_width; ++x)
        {
            uint32_t p = GetPixel(x, y);
            uint32_t value;
            if (from == 8)
                value = PixelOfRgb(depth, PaletteRgb(*palette, p));
            else if (from == 15 && depth == 16)
                value = From555To565(p);
            else if (from == 16 && depth == 15)
                value = From565To555(p);
            else if (from == 15 || from == 16)
                value = RgbOf(from, p);
            else
                value = PixelOfRgb(depth, p & 0xFFFFFF);
            converted.PutPixel(x, y, value);
        }
    }
    // For 8-bit sources and the 15/16-bit pairs, the key is converted by the same rule as the
    // pixels; other pairs keep it unchanged.
    if (from == 8)
        converted.m_transparentColor = PixelOfRgb(depth, PaletteRgb(*palette, m_transparentColor));
    else if (from == 15 && depth == 16)
        converted.m_transparentColor = From555To565(m_transparentColor);
    else if (from == 16 && depth == 15)
        converted.m_transparentColor = From565To555(m_transparentColor);

    // The list stays with this image; only pixels, depth, tag and key change.
    delete[] m_pixels;
    // Ownership of the buffer moves here, and clearing converted's pointer stops its destructor
    // from freeing it.
    m_pixels = converted.m_pixels;
    converted.m_pixels = nullptr;
    m_depth = depth;
    m_tag = converted.m_tag;
    m_transparentColor = converted.m_transparentColor;
    return true;
}
