#pragma once
#include <cstdint>

namespace Quarvid
{
// v / 255 for v up to 255 x 255, exactly.
inline uint32_t Div255(uint32_t v)
{
    return (v + 1 + (v >> 8)) >> 8;
}

// The same on two 16-bit lanes (bits 0-15 and 16-31) at once.
inline uint32_t Div255Lanes(uint32_t v)
{
    return ((v + 0x00010001u + ((v >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Texel t tinted by colour k: each channel and the alpha t x k / 255.
inline uint32_t Modulate(uint32_t t, uint32_t k)
{
    uint32_t a = Div255((t >> 24) * (k >> 24));
    uint32_t r = Div255(((t >> 16) & 0xFF) * ((k >> 16) & 0xFF));
    uint32_t g = Div255(((t >> 8) & 0xFF) * ((k >> 8) & 0xFF));
    uint32_t b = Div255((t & 0xFF) * (k & 0xFF));
    return a << 24 | r << 16 | g << 8 | b;
}

// (s x a + d x (255 - a)) / 255 per colour channel; the top byte becomes 0.
inline uint32_t BlendOver(uint32_t d, uint32_t s, uint32_t a)
{
    uint32_t rb = (s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * (255 - a);
    uint32_t g = ((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * (255 - a);
    return Div255Lanes(rb) | Div255(g) << 8;
}

// How a source pixel s (alpha a, texel alpha ta) lands on a target pixel.
enum class WriteMode
{
    Replace, // texel alpha 0 keeps the target, all else writes s
    Blend    // s blended over the target by a
};

template <WriteMode Mode>
inline void WritePixel(uint32_t& d, uint32_t s, uint32_t texelAlpha)
{
    if constexpr (Mode == WriteMode::Replace)
    {
        if (texelAlpha != 0)
            d = s;
    }
    else
    {
        uint32_t a = s >> 24;
        if (a == 255)
            d = s;
        else if (a != 0)
            d = BlendOver(d, s, a);
    }
}

// Texel t with colour k (Plain: k is opaque white and changes nothing).
template <WriteMode Mode, bool Plain>
inline void PutTexel(uint32_t& d, uint32_t t, uint32_t k)
{
    WritePixel<Mode>(d, Plain ? t : Modulate(t, k), t >> 24);
}
}
