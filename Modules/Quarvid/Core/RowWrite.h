#pragma once
#include "Core/PixelMath.h"

#include <cstdint>
#include <emmintrin.h>

namespace Quarvid
{
// Rows of untinted texels (each or-ed with opaque) written onto a target row
// in a write mode, four pixels at a time; the same pixels as WritePixel.
inline void CopyRow(uint32_t* d, const uint32_t* s, int64_t n)
{
    int64_t i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
    for (; i < n; ++i)
        d[i] = s[i];
}
void ReplaceRow(uint32_t* d, const uint32_t* s, int64_t n, uint32_t opaque);
void BlendRow(uint32_t* d, const uint32_t* s, int64_t n, uint32_t opaque);
// One colour blended over a target row by its alpha (0 < alpha < 255).
void BlendColourRow(uint32_t* d, int64_t n, uint32_t colour);
}
