/*
 * Supplies the alpha-blending routines for each pixel depth and installs them in a
 * DepthRoutineTable. Each pixel kind (5-5-5, 5-6-5, 24-bit, 32-bit) has a Blend that mixes a
 * source pixel into a target pixel at alpha 0 to 255, and a BlendWide used for mask weights.
 * Templates walk the rows of a ContextDescriptor and call these, while SSE2 row routines take over
 * for the 16- and 32-bit kinds. The keyed 32-bit copy and the scaled masked copies count alpha in
 * 32nds instead. FillBlendRoutines picks the routines for one depth; entries it does not set keep
 * their former values.
 */
#include "Grafik/BlendRoutines.h"

#include "Grafik/ColorHelpers.h"
#include "Grafik/ContextDescriptor.h"
#include "Grafik/FixedPointWalk.h"
#include "Grafik/PixelAccess.h"

#include <emmintrin.h>

#include <cstring>
#include <type_traits>

namespace QZ::Graphic
{
using namespace PixelAccess;

namespace
{
// Alpha-weighted mean of two 8-bit values, alpha 0-255.
inline uint32_t Mix255(uint32_t s, uint32_t d, uint32_t a)
{
    return Div255(s * a + d * (255 - a));
}

struct Kind555
{
    static constexpr int Bytes = 2;
    // The fields are mixed at their own 5-bit width, and bit 15 of the result is cleared.
    static void Blend(uint8_t* t, const uint8_t* s, uint32_t a)
    {
        uint32_t sv = Load16(s);
        uint32_t dv = Load16(t);
        uint32_t r = Mix255((sv >> 10) & 31, (dv >> 10) & 31, a);
        uint32_t g = Mix255((sv >> 5) & 31, (dv >> 5) & 31, a);
        uint32_t b = Mix255(sv & 31, dv & 31, a);
        Store16(t, (r << 10 | g << 5 | b) & 0x7FFF);
    }
    // Fields widened to 8 bits, blended, and narrowed again.
    static void BlendWide(uint8_t* t, const uint8_t* s, uint32_t m)
    {
        uint32_t sv = Load16(s);
        uint32_t dv = Load16(t);
        // A 5-bit field widens to 8 bits and is narrowed back by >> 3; a field of 16 widens to
        // 4080 / 31 = 131, and 131 >> 3 is 16 again.
        auto field = [m](uint32_t sf, uint32_t df) { return Mix255(sf * 255 / 31, df * 255 / 31, m) >> 3; };
        uint32_t r = field((sv >> 10) & 31, (dv >> 10) & 31);
        uint32_t g = field((sv >> 5) & 31, (dv >> 5) & 31);
        uint32_t b = field(sv & 31, dv & 31);
        Store16(t, (r << 10 | g << 5 | b) & 0x7FFF);
    }
};

struct Kind565
{
    static constexpr int Bytes = 2;
    // Red is the top 5 bits and needs no mask; green has 6 bits.
    static void Blend(uint8_t* t, const uint8_t* s, uint32_t a)
    {
        uint32_t sv = Load16(s);
        uint32_t dv = Load16(t);
        uint32_t r = Mix255(sv >> 11, dv >> 11, a);
        uint32_t g = Mix255((sv >> 5) & 63, (dv >> 5) & 63, a);
        uint32_t b = Mix255(sv & 31, dv & 31, a);
        Store16(t, r << 11 | g << 5 | b);
    }
    static void BlendWide(uint8_t* t, const uint8_t* s, uint32_t m)
    {
        uint32_t sv = Load16(s);
        uint32_t dv = Load16(t);
        // Green widens from 6 bits, by * 255 / 63, and narrows back with >> 2; red and blue use 31
        // and >> 3.
        uint32_t r = Mix255((sv >> 11) * 255 / 31, (dv >> 11) * 255 / 31, m) >> 3;
        uint32_t g = Mix255(((sv >> 5) & 63) * 255 / 63, ((dv >> 5) & 63) * 255 / 63, m) >> 2;
        uint32_t b = Mix255((sv & 31) * 255 / 31, (dv & 31) * 255 / 31, m) >> 3;
        Store16(t, r << 11 | g << 5 | b);
    }
};

// Bytes 0-2 blended; a fourth byte of the target is kept.
template <int PixelBytes>
struct KindBytes
{
    static constexpr int Bytes = PixelBytes;
    static void Blend(uint8_t* t, const uint8_t* s, uint32_t a)
    {
        t[0] = uint8_t(Mix255(s[0], t[0], a));
        t[1] = uint8_t(Mix255(s[1], t[1], a));
        t[2] = uint8_t(Mix255(s[2], t[2], a));
    }
    // Byte channels need no widening, so BlendWide is the plain Blend.
    static void BlendWide(uint8_t* t, const uint8_t* s, uint32_t m) { Blend(t, s, m); }
};

using Kind24 = KindBytes<3>;

// Bytes 0-2 blended two lanes at a time: red and blue share one word, each
// product fits its 16-bit lane and the lane-wise x / 255 is exact.
struct Kind32
{
    static constexpr int Bytes = 4;
    static void Blend(uint8_t* t, const uint8_t* s, uint32_t a)
    {
        uint32_t sv = Load32(s);
        uint32_t dv = Load32(t);
        uint32_t ia = 255 - a;
        // Red (byte 2) and blue (byte 0) lie 16 bits apart with green masked out, so both are
        // multiplied in one 32-bit product.
        uint32_t rb = (sv & 0xFF00FF) * a + (dv & 0xFF00FF) * ia;
        // Each lane is divided by 255 with the same formula as Div255Lanes: a lane of 65025 gives
        // (65025 + 1 + 254) >> 8 = 255.
        rb = ((rb + 0x00010001 + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
        uint32_t g = Div255(((sv >> 8) & 0xFF) * a + ((dv >> 8) & 0xFF) * ia);
        // The target's byte 3 is kept; only bytes 0 to 2 take the mix.
        Store32(t, (dv & 0xFF000000u) | rb | g << 8);
    }
    static void BlendWide(uint8_t* t, const uint8_t* s, uint32_t m) { Blend(t, s, m); }
};

// Lane-wise x / 255 of 16-bit lanes, exact for every product sum of two
// bytes: (x + 1 + (x >> 8)) >> 8.
inline __m128i Div255Lanes(__m128i x)
{
    // For example, x = 3968 gives (3968 + 1 + 15) >> 8 = 15.
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

inline __m128i MixLanes(__m128i s, __m128i d, __m128i a, __m128i ia)
{
    return Div255Lanes(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)));
}

// Rows of w pixels, four 32-bit or eight 16-bit ones a step, the same values
// as Kind::Blend; alpha 1..255, the rest of the row goes pixel by pixel.
void BlendRow32(uint8_t* t, const uint8_t* s, int w, uint32_t alpha)
{
    const __m128i a = _mm_set1_epi16(short(alpha));
    const __m128i ia = _mm_set1_epi16(short(255 - alpha));
    const __m128i zero = _mm_setzero_si128();
    // top selects byte 3 of each pixel. The packed mix blends that byte too, so it is replaced by
    // the target's own byte, as in Kind32::Blend.
    const __m128i top = _mm_set1_epi32(int(0xFF000000u));
    int x = 0;
    for (; x + 4 <= w; x += 4, s += 16, t += 16)
    {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
        // Bytes are widened to 16-bit lanes, two pixels to a half. Each result is at most 255, so
        // packus narrows them back without saturating.
        __m128i low = MixLanes(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), a, ia);
        __m128i high = MixLanes(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), a, ia);
        __m128i mixed = _mm_packus_epi16(low, high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(t),
                         _mm_or_si128(_mm_andnot_si128(top, mixed), _mm_and_si128(top, dv)));
    }
    for (; x < w; ++x, s += 4, t += 4)
        Kind32::Blend(t, s, alpha);
}

// Fields of 5-6-5 or 5-5-5 words, blended at their own width.
template <int RedShift, int GreenMask, class Kind>
void BlendRow16(uint8_t* t, const uint8_t* s, int w, uint32_t alpha)
{
    const __m128i a = _mm_set1_epi16(short(alpha));
    const __m128i ia = _mm_set1_epi16(short(255 - alpha));
    const __m128i five = _mm_set1_epi16(31);
    const __m128i green = _mm_set1_epi16(GreenMask);
    // GreenMask is 63 for 5-6-5 and 31 for 5-5-5, and red is shifted by 11 or 10.
    int x = 0;
    for (; x + 8 <= w; x += 8, s += 16, t += 16)
    {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
        // Each field is masked to its width before mixing, so in 5-5-5 the top bit of both words
        // drops out and the packed word has bit 15 clear, as with Kind555::Blend.
        __m128i r = MixLanes(_mm_and_si128(_mm_srli_epi16(sv, RedShift), five),
                             _mm_and_si128(_mm_srli_epi16(dv, RedShift), five), a, ia);
        __m128i g = MixLanes(_mm_and_si128(_mm_srli_epi16(sv, 5), green), _mm_and_si128(_mm_srli_epi16(dv, 5), green),
                             a, ia);
        __m128i b = MixLanes(_mm_and_si128(sv, five), _mm_and_si128(dv, five), a, ia);
        __m128i packed = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, RedShift), _mm_slli_epi16(g, 5)), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(t), packed);
    }
    for (; x < w; ++x, s += 2, t += 2)
        Kind::Blend(t, s, alpha);
}

// Kind24 has no row routine, so its rows always go pixel by pixel.
template <class Kind>
constexpr bool HasRowBlend =
    std::is_same_v<Kind, Kind32> || std::is_same_v<Kind, Kind565> || std::is_same_v<Kind, Kind555>;

using RowBlend = void (*)(uint8_t*, const uint8_t*, int, uint32_t);

// This is only instantiated under HasRowBlend, so the last branch can only be Kind555.
template <class Kind>
constexpr RowBlend RowBlendOf()
{
    if constexpr (std::is_same_v<Kind, Kind32>)
        return BlendRow32;
    else if constexpr (std::is_same_v<Kind, Kind565>)
        return BlendRow16<11, 63, Kind565>;
    else
        return BlendRow16<10, 31, Kind555>;
}

// A null target means blending within the source context.
ContextDescriptor& TargetOf(ContextDescriptor& source, ContextDescriptor* target)
{
    return target ? *target : source;
}

// One Kind::Blend on a single pixel, with alpha passed through unchecked.
template <class Kind>
void BlendPixelOf(uint8_t* target, const uint8_t* source, int alpha)
{
    Kind::Blend(target, source, uint32_t(alpha));
}

template <class Kind>
void CopyAreaAlphaOf(ContextDescriptor& source, int sx, int sy, int w, int h, int dx, int dy, int alpha,
                     ContextDescriptor* targetContext)
{
    ContextDescriptor& target = TargetOf(source, targetContext);
    // Nothing is drawn when the source is disabled or when ClipArea against the target returns
    // false.
    if (source.IsDisabled() || !source.ClipArea(sx, sy, w, h, dx, dy, target))
        return;
    uint32_t a = uint32_t(alpha);
    for (int i = 0; i < h; ++i)
    {
        const uint8_t* s = source.PixelAddress(sx, sy + i);
        uint8_t* t = target.PixelAddress(dx, dy + i);
        // The SSE2 rows serve only alpha 1 to 255; any other value goes through Kind::Blend pixel
        // by pixel.
        if constexpr (HasRowBlend<Kind>)
            if (alpha > 0 && alpha <= 255)
            {
                RowBlendOf<Kind>()(t, s, w, a);
                continue;
            }
        for (int j = 0; j < w; ++j, s += Kind::Bytes, t += Kind::Bytes)
            Kind::Blend(t, s, a);
    }
}

// Depths without their own routine: colour by colour.
void CopyAreaAlphaGeneric(ContextDescriptor& source, int sx, int sy, int w, int h, int dx, int dy, int alpha,
                          ContextDescriptor* targetContext)
{
    ContextDescriptor& target = TargetOf(source, targetContext);
    // ConvertSelfTo changes the source context itself to the target's format before anything is
    // drawn. If it fails, nothing is drawn.
    if (source.GetFormat() != target.GetFormat() && !source.ConvertSelfTo(target.GetFormat(), 0, 0, 0, 0, 0, 0, 0))
        return;
    if (source.IsDisabled() || alpha == 0)
        return;
    // At 255 the unclipped rectangle goes to CopyArea; alpha 0 has already returned.
    if (alpha == 255)
    {
        source.CopyArea(sx, sy, w, h, dx, dy, &target);
        return;
    }
    if (!source.ClipArea(sx, sy, w, h, dx, dy, target))
        return;
    // Works per pixel through GetPixel, BlendColors and PutPixel, which serves any format.
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            target.PutPixel(dx + j, dy + i,
                            BlendColors(source.GetPixel(sx + j, sy + i), target.GetPixel(dx + j, dy + i),
                                        uint32_t(alpha)));
}

// Mask bytes are read at source coordinates, so the mask shares the source's layout. Nothing here
// clips, so the rectangle must already lie inside source, mask and target.
void CopyAreaMasked8(ContextDescriptor& source, int sx, int sy, int w, int h, int dx, int dy, int alpha,
                     const ContextDescriptor& mask, ContextDescriptor& target)
{
    uint32_t a = uint32_t(alpha);
    for (int i = 0; i < h; ++i)
    {
        const uint8_t* s = source.PixelAddress(sx, sy + i);
        const uint8_t* m = mask.PixelAddress(sx, sy + i);
        uint8_t* t = target.PixelAddress(dx, dy + i);
        for (int j = 0; j < w; ++j)
        {
            // The weight is alpha times the mask byte, divided by 255. Full weight copies the
            // byte, and weight 0 leaves the target as it was.
            uint32_t weight = Div255(a * m[j]);
            if (weight == 255)
                t[j] = s[j];
            else if (weight)
                t[j] = uint8_t(Mix255(s[j], t[j], weight));
        }
    }
}

template <class Kind>
void CopyAreaMaskedOf(ContextDescriptor& source, int sx, int sy, int w, int h, int dx, int dy, int alpha,
                      const ContextDescriptor& mask, ContextDescriptor& target)
{
    uint32_t a = uint32_t(alpha);
    for (int i = 0; i < h; ++i)
    {
        const uint8_t* s = source.PixelAddress(sx, sy + i);
        const uint8_t* m = mask.PixelAddress(sx, sy + i);
        uint8_t* t = target.PixelAddress(dx, dy + i);
        // The mask has one byte a pixel, m[j], whatever Kind::Bytes is; a zero byte skips the
        // pixel.
        for (int j = 0; j < w; ++j, s += Kind::Bytes, t += Kind::Bytes)
            if (m[j])
                Kind::BlendWide(t, s, Div255(a * m[j]));
    }
}

template <class Kind>
void CopyAreaKeyedAlpha16(ContextDescriptor& source, int sx, int sy, int w, int h, int dx, int dy, int alpha,
                          uint32_t key, ContextDescriptor& target)
{
    // The colour key is mapped into the source's pixel format once, and source pixels equal to it
    // are left out.
    uint32_t mapped = source.MapColor(key);
    for (int i = 0; i < h; ++i)
    {
        const uint8_t* s = source.PixelAddress(sx, sy + i);
        uint8_t* t = target.PixelAddress(dx, dy + i);
        for (int j = 0; j < w; ++j, s += 2, t += 2)
        {
            if (Load16(s) == mapped)
                continue;
            // At alpha 255 the pixel is copied as it is.
            if (alpha == 255)
                std::memcpy(t, s, 2);
            else
                Kind::Blend(t, s, uint32_t(alpha));
        }
    }
}

void CopyAreaKeyedAlpha24(ContextDescriptor& source, int sx, int sy, int w, int h, int dx, int dy, int alpha,
                          uint32_t key, ContextDescriptor& target)
{
    uint32_t mapped = source.MapColor(key);
    for (int i = 0; i < h; ++i)
    {
        const uint8_t* s = source.PixelAddress(sx, sy + i);
        uint8_t* t = target.PixelAddress(dx, dy + i);
        // Load24 compares three bytes; a pixel that is not the key is blended even at alpha 255.
        for (int j = 0; j < w; ++j, s += 3, t += 3)
            if (Load24(s) != mapped)
                Kind24::Blend(t, s, uint32_t(alpha));
    }
}

// Alpha in 32nds, kept to 0-32 so that the weights stay positive.
void CopyAreaKeyedAlpha32(ContextDescriptor& source, int sx, int sy, int w, int h, int dx, int dy, int alpha,
                          uint32_t key, ContextDescriptor& target)
{
    // At a = 16 this gives the mean: source 200 and target 100 give (3200 + 1600) >> 5 = 150. At
    // 32 the source bytes are copied, and at 0 the target is kept.
    uint32_t a = uint32_t(alpha < 0 ? 0 : alpha > 32 ? 32 : alpha);
    uint32_t mapped = source.MapColor(key);
    for (int i = 0; i < h; ++i)
    {
        const uint8_t* s = source.PixelAddress(sx, sy + i);
        uint8_t* t = target.PixelAddress(dx, dy + i);
        for (int j = 0; j < w; ++j, s += 4, t += 4)
        {
            // The key is compared on all four bytes, but only target bytes 0 to 2 change.
            if (Load32(s) == mapped)
                continue;
            for (int c = 0; c < 3; ++c)
                t[c] = uint8_t((s[c] * a + t[c] * (32 - a)) >> 5);
        }
    }
}

// Alpha in 32nds (0-32, kept to that range) times the mask byte / 255.
struct Spread555Mix
{
    static constexpr int Bytes = 2;
    static void Mix(uint8_t* t, const uint8_t* s, uint32_t weight)
    {
        // The source and target weights add to 32. The three fields are read back from the
        // weighted sum and packed as 5-5-5 with bit 15 clear.
        uint32_t sum = Spread555(Load16(s)) * weight + Spread555(Load16(t)) * (32 - weight);
        Store16(t, ((sum >> 25) & 31) << 10 | ((sum >> 15) & 31) << 5 | ((sum >> 5) & 31));
    }
};

template <int PixelBytes>
struct BytesMix32nds
{
    static constexpr int Bytes = PixelBytes;
    // Bytes 0 to 2 are mixed in 32nds, and a fourth byte is kept.
    static void Mix(uint8_t* t, const uint8_t* s, uint32_t weight)
    {
        for (int c = 0; c < 3; ++c)
            t[c] = uint8_t((s[c] * weight + t[c] * (32 - weight)) >> 5);
    }
};

template <class Kind>
void CopyAreaScaledMaskedOf(ContextDescriptor& source, int sw, int sh, int dx, int dy, int dw, int dh, int alpha,
                            const ContextDescriptor* mask, ContextDescriptor& target)
{
    // Only an 8-bit mask of exactly the source's size is used; anything else draws nothing.
    if (!mask || mask->GetDepth() != 8 || mask->GetWidth() != source.GetWidth() ||
        mask->GetHeight() != source.GetHeight())
        return;
    FixedPointWalk walk;
    // Nothing is drawn when ScaledWalk cannot set up the walk over the target.
    if (!ScaledWalk(target, sw, sh, dx, dy, dw, dh, walk))
        return;
    uint32_t a = uint32_t(alpha < 0 ? 0 : alpha > 32 ? 32 : alpha);
    // Walk passes each target pixel x, y together with its source pixel u, v; the mask is read at
    // u, v.
    Walk(walk, source.GetWidth(), source.GetHeight(), [&](int x, int y, int u, int v) {
        // The division truncates: at a = 32, mask 128 gives 4096 / 255 = 16, and mask bytes below
        // 8 give 0 and are skipped.
        uint32_t weight = a * mask->PixelAddress(u, v)[0] / 255;
        if (weight)
            Kind::Mix(target.PixelAddress(x, y), source.PixelAddress(u, v), weight);
    });
}

// Only for 16-bit kinds. The colour is mapped once into a two-byte pixel that serves as the source
// of every Blend, and nothing here clips.
template <class Kind>
void FillRectAlphaOf(ContextDescriptor& context, int x, int y, int w, int h, uint32_t color, int alpha)
{
    uint8_t pixel[2];
    Store16(pixel, context.MapColor(color));
    for (int i = 0; i < h; ++i)
    {
        uint8_t* t = context.PixelAddress(x, y + i);
        for (int j = 0; j < w; ++j, t += 2)
            Kind::Blend(t, pixel, uint32_t(alpha));
    }
}
}

// The generic alpha copy is set first for every depth; each case then replaces it and sets the
// entries that depth has. Entries no case sets keep what the table held: 16 gets no scaled masked
// copy, 24 and 32 get no filled rectangle, and 8 gets only the masked copy.
void FillBlendRoutines(DepthRoutineTable& table, int depth)
{
    table.copyAreaAlphaRaw = CopyAreaAlphaGeneric;
    switch (depth)
    {
    case 8:
        table.copyAreaMaskedRaw = CopyAreaMasked8;
        break;
    case 15:
        table.blendPixelRaw = BlendPixelOf<Kind555>;
        table.copyAreaAlphaRaw = CopyAreaAlphaOf<Kind555>;
        table.copyAreaMaskedRaw = CopyAreaMaskedOf<Kind555>;
        table.copyAreaKeyedAlphaRaw = CopyAreaKeyedAlpha16<Kind555>;
        table.fillRectAlphaRaw = FillRectAlphaOf<Kind555>;
        table.copyAreaScaledMaskedRaw = CopyAreaScaledMaskedOf<Spread555Mix>;
        break;
    case 16:
        table.blendPixelRaw = BlendPixelOf<Kind565>;
        table.copyAreaAlphaRaw = CopyAreaAlphaOf<Kind565>;
        table.copyAreaMaskedRaw = CopyAreaMaskedOf<Kind565>;
        table.copyAreaKeyedAlphaRaw = CopyAreaKeyedAlpha16<Kind565>;
        table.fillRectAlphaRaw = FillRectAlphaOf<Kind565>;
        break;
    case 24:
        table.blendPixelRaw = BlendPixelOf<Kind24>;
        table.copyAreaAlphaRaw = CopyAreaAlphaOf<Kind24>;
        table.copyAreaMaskedRaw = CopyAreaMaskedOf<Kind24>;
        table.copyAreaKeyedAlphaRaw = CopyAreaKeyedAlpha24;
        table.copyAreaScaledMaskedRaw = CopyAreaScaledMaskedOf<BytesMix32nds<3>>;
        break;
    case 32:
        table.blendPixelRaw = BlendPixelOf<Kind32>;
        table.copyAreaAlphaRaw = CopyAreaAlphaOf<Kind32>;
        table.copyAreaMaskedRaw = CopyAreaMaskedOf<Kind32>;
        table.copyAreaKeyedAlphaRaw = CopyAreaKeyedAlpha32;
        table.copyAreaScaledMaskedRaw = CopyAreaScaledMaskedOf<BytesMix32nds<4>>;
        break;
    // Other depths keep only the generic alpha copy.
    default:
        break;
    }
}
}
