/*
 * Implements the row writers with SSE2, plus an AVX2 blending path chosen once at run time. Each
 * writer handles four (or eight) pixels per vector step and finishes the last few pixels with the
 * scalar WritePixel or BlendOver, so the vector and scalar results must stay identical. Blending
 * works on 16-bit lanes: channels are widened to 16 bits, weighted by alpha and by 255 - alpha,
 * summed, and divided by 255 with a multiply-high.
 */
#include "Core/RowWrite.h"

#include <immintrin.h>

namespace Quarvid
{
namespace
{
const __m128i Zero = _mm_setzero_si128();
const __m128i Reciprocal255 = _mm_set1_epi16(int16_t(0x8081));
const __m128i Full16 = _mm_set1_epi16(255);
const __m128i TopByte = _mm_set1_epi32(int32_t(0xFF000000u));

// v / 255 on eight 16-bit lanes, exactly for v up to 255 x 255.
inline __m128i Div255x8(__m128i v)
{
    // Worked example: 65025 x 32897 >> 16 gives 32640, and >> 7 gives 255. For 254 the result is
    // 127 >> 7 = 0.
    return _mm_srli_epi16(_mm_mulhi_epu16(v, Reciprocal255), 7);
}

// Two pixels' channels times their weights: s x a + d x (255 - a).
inline __m128i Mix(__m128i s, __m128i d, __m128i a)
{
    // The true sum is at most 255 x 255 = 65025, which fits in an unsigned 16-bit lane. The
    // wrapping mullo and add are therefore exact, and Div255x8 must use the unsigned mulhi.
    return _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(Full16, a)));
}

// Four source pixels over four targets: alpha 255 writes s, alpha 0 keeps d,
// others blend the colour channels with a top byte of 0.
inline __m128i Blend4(__m128i d, __m128i s)
{
    __m128i a32 = _mm_srli_epi32(s, 24);
    // Alpha is copied into both 16-bit halves of each pixel lane. The unpack on the following
    // lines then spreads each pixel's alpha over its four channel lanes, matching the unpacked
    // pixels 0 and 1 (low) and 2 and 3 (high).
    __m128i a16 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));
    __m128i low = Div255x8(Mix(_mm_unpacklo_epi8(s, Zero), _mm_unpacklo_epi8(d, Zero), _mm_unpacklo_epi16(a16, a16)));
    __m128i high = Div255x8(Mix(_mm_unpackhi_epi8(s, Zero), _mm_unpackhi_epi8(d, Zero), _mm_unpackhi_epi16(a16, a16)));
    // The blended top byte is discarded. The top byte comes only from the masks: 0xFF for alpha
    // 255, the target's own top byte for alpha 0, and 0 otherwise.
    __m128i colour = _mm_andnot_si128(TopByte, _mm_packus_epi16(low, high));
    __m128i full = _mm_and_si128(_mm_cmpeq_epi32(a32, _mm_set1_epi32(255)), TopByte);
    __m128i none = _mm_and_si128(_mm_cmpeq_epi32(a32, Zero), _mm_and_si128(d, TopByte));
    return _mm_or_si128(colour, _mm_or_si128(full, none));
}

__attribute__((target("avx2"))) inline __m256i Div255x16(__m256i v)
{
    return _mm256_srli_epi16(_mm256_mulhi_epu16(v, _mm256_set1_epi16(int16_t(0x8081))), 7);
}

__attribute__((target("avx2"))) inline __m256i Mix16(__m256i s, __m256i d, __m256i a)
{
    const __m256i full16 = _mm256_set1_epi16(255);
    return _mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, _mm256_sub_epi16(full16, a)));
}

// Blend4 on eight pixels at a time, where the processor has AVX2; the
// remaining n % 8 are left.
__attribute__((target("avx2"))) void BlendRow8(uint32_t* d, const uint32_t* s, int64_t n, uint32_t opaque)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i topByte = _mm256_set1_epi32(int32_t(0xFF000000u));
    const __m256i full32 = _mm256_set1_epi32(255);
    __m256i bits = _mm256_set1_epi32(int32_t(opaque));
    // The loop stops at the last full group of eight; BlendRow handles the rest.
    for (int64_t i = 0; i + 8 <= n; i += 8)
    {
        __m256i* at = reinterpret_cast<__m256i*>(d + i);
        __m256i dv = _mm256_loadu_si256(at);
        // Or-ing in 0xFF000000 for format 6 gives those texels alpha 255, so they are written as
        // they are.
        __m256i sv = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), bits);
        __m256i a32 = _mm256_srli_epi32(sv, 24);
        __m256i a16 = _mm256_or_si256(a32, _mm256_slli_epi32(a32, 16));
        // AVX2 unpacks work within each 128-bit lane, so low holds pixels 0, 1, 4 and 5 and high
        // holds 2, 3, 6 and 7. The pack is per lane too, which puts them back in order.
        __m256i low = Div255x16(Mix16(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero),
                                 _mm256_unpacklo_epi16(a16, a16)));
        __m256i high = Div255x16(Mix16(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero),
                                  _mm256_unpackhi_epi16(a16, a16)));
        __m256i colour = _mm256_andnot_si256(topByte, _mm256_packus_epi16(low, high));
        __m256i fullTop = _mm256_and_si256(_mm256_cmpeq_epi32(a32, full32), topByte);
        __m256i keptTop = _mm256_and_si256(_mm256_cmpeq_epi32(a32, zero), _mm256_and_si256(dv, topByte));
        _mm256_storeu_si256(at, _mm256_or_si256(colour, _mm256_or_si256(fullTop, keptTop)));
    }
}

inline __m128i Load(const uint32_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store(uint32_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
}

void ReplaceRow(uint32_t* d, const uint32_t* s, int64_t n, uint32_t opaque)
{
    __m128i bits = _mm_set1_epi32(int32_t(opaque));
    int64_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128i t = _mm_or_si128(Load(s + i), bits);
        // A texel whose top byte is still 0 after the or keeps the target pixel; all others are
        // written whole. Example: 0x00123456 keeps the target with opaque 0, but becomes
        // 0xFF123456 and is written with opaque 0xFF000000.
        __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(t, TopByte), Zero);
        Store(d + i, _mm_or_si128(_mm_and_si128(keep, Load(d + i)), _mm_andnot_si128(keep, t)));
    }
    for (; i < n; ++i)
        WritePixel<WriteMode::Replace>(d[i], s[i] | opaque, (s[i] | opaque) >> 24);
}

void BlendRow(uint32_t* d, const uint32_t* s, int64_t n, uint32_t opaque)
{
    // A static local is initialised only once, so the CPU check runs on the first call alone.
    static const bool wide = __builtin_cpu_supports("avx2");
    int64_t i = 0;
    if (wide)
    {
        BlendRow8(d, s, n, opaque);
        // Example: for n = 13, BlendRow8 covers pixels 0 to 7, the SSE loop covers 8 to 11, and
        // the scalar loop covers 12.
        i = n & ~int64_t(7);
    }
    __m128i bits = _mm_set1_epi32(int32_t(opaque));
    for (; i + 4 <= n; i += 4)
        Store(d + i, Blend4(Load(d + i), _mm_or_si128(Load(s + i), bits)));
    for (; i < n; ++i)
        WritePixel<WriteMode::Blend>(d[i], s[i] | opaque, 0);
}

void BlendColourRow(uint32_t* d, int64_t n, uint32_t colour)
{
    uint32_t a = colour >> 24;
    __m128i weight = _mm_set1_epi16(int16_t(a));
    // The colour and its alpha are the same across the row, so colour x a is computed once, for
    // the two pixels an unpack holds.
    __m128i weighted = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(int32_t(colour)), Zero), weight);
    __m128i rest = _mm_sub_epi16(Full16, weight);
    int64_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128i t = Load(d + i);
        __m128i low = Div255x8(_mm_add_epi16(weighted, _mm_mullo_epi16(_mm_unpacklo_epi8(t, Zero), rest)));
        __m128i high = Div255x8(_mm_add_epi16(weighted, _mm_mullo_epi16(_mm_unpackhi_epi8(t, Zero), rest)));
        // Example: colour 0x80FF0000 (a = 128) over a black pixel gives red (255 x 128 + 0) / 255
        // = 128. The top byte of the result is 0.
        Store(d + i, _mm_andnot_si128(TopByte, _mm_packus_epi16(low, high)));
    }
    for (; i < n; ++i)
        d[i] = BlendOver(d[i], colour, a);
}
}
