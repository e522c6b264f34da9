/*
 * Arithmetic on packed 0xAARRGGBB colours and on 5-bit-field pixels: splitting, scaling, blending
 * and modulating per channel with truncating integer division, and widening 15- and 16-bit pixels
 * either to 8-bit channels or to the spread layout. The functions are pure and share only Channel.
 */
#include "Grafik/ColorHelpers.h"

namespace
{
uint32_t Channel(uint32_t color, int shift)
{
    return (color >> shift) & 0xFF;
}
}

void SplitColor(uint32_t color, int& red, int& green, int& blue)
{
    red = int(Channel(color, 16));
    green = int(Channel(color, 8));
    blue = int(Channel(color, 0));
}

uint32_t ScaleColorPercent(uint32_t color, uint32_t percent)
{
    int channels[3];
    SplitColor(color, channels[0], channels[1], channels[2]);
    uint32_t scaled[3];
    for (int i = 0; i < 3; ++i)
    {
        // Example: 0x80FF8040 at 150 gives red 382 capped to 255, green 192 and blue 96, while the
        // alpha byte 0x80 passes unchanged.
        uint32_t value = percent * uint32_t(channels[i]) / 100;
        scaled[i] = value > 255 ? 255 : value;
    }
    return (scaled[0] << 16) + (scaled[1] << 8) + scaled[2] + (color & 0xFF000000u);
}

uint32_t BlendColorsPercent(uint32_t a, uint32_t b, int percent)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        // All four bytes are mixed, alpha included: 200 against 100 at percent 25 gives (75*200 +
        // 25*100) / 100 = 175.
        long long mixed = ((100LL - percent) * Channel(a, shift) + (long long)percent * Channel(b, shift)) / 100;
        result += uint32_t(mixed) << shift;
    }
    return result;
}

uint32_t BlendColors(uint32_t a, uint32_t b, uint32_t alpha)
{
    // Equal colours or alpha 0 return b at once; otherwise the mix divides by 255, so 255 against
    // 0 at alpha 128 gives 128.
    if (a == b || alpha == 0)
        return b;
    if (alpha == 255)
        return a;
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= ((Channel(a, shift) * alpha + Channel(b, shift) * (255 - alpha)) / 255 & 0xFF) << shift;
    return result;
}

uint32_t ModulateColors(uint32_t a, uint32_t b)
{
    if (b == 0xFFFFFFFFu)
        return a;
    if (a == 0xFFFFFFFFu)
        return b;
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= (Channel(a, shift) * Channel(b, shift) / 255) << shift;
    return result;
}

uint32_t Expand555(uint32_t pixel)
{
    // Each 5-bit field scales by 255 / 31, so 31 becomes 255 and 16 becomes 131.
    uint32_t red = ((pixel >> 10) & 0x1F) * 255 / 31;
    uint32_t green = ((pixel >> 5) & 0x1F) * 255 / 31;
    uint32_t blue = (pixel & 0x1F) * 255 / 31;
    return red << 16 | green << 8 | blue;
}

uint32_t Expand565(uint32_t pixel)
{
    uint32_t red = ((pixel >> 11) & 0x1F) * 255 / 31;
    uint32_t green = ((pixel >> 5) & 0x3F) * 255 / 63;
    uint32_t blue = (pixel & 0x1F) * 255 / 31;
    return red << 16 | green << 8 | blue;
}

uint32_t Spread555(uint32_t pixel)
{
    return ((pixel & 0x7C00) << 10) + ((pixel & 0x3E0) << 5) + (pixel & 0x1F);
}

uint32_t Spread565(uint32_t pixel)
{
    // The mask 0x7C0 keeps only the upper five of green's six bits, so 565 pixels lose green's
    // lowest bit and share the 555 spread layout.
    return ((pixel & 0xF800) << 9) + ((pixel & 0x7C0) << 4) + (pixel & 0x1F);
}
