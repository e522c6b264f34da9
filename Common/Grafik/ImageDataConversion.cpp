/*
 * Converts a rectangle of one ImageData into another image of a different format, optionally
 * applying a colour key. ConvertTo and ConvertSelfTo create a target with CreateData and pass it
 * to ConvertInto. ConvertInto checks the rectangle with Fits, copies raw rows when the formats
 * match and no key is given, and otherwise calls Convert. Convert packs the key into 555 and 565
 * forms and dispatches by source format to a ConvertFrom function, which chooses a per-pixel
 * lambda by target format. EachPixel, MapPixels and EachIndex walk the rectangle, writing from the
 * target's top-left pixel.
 */
#include "Grafik/ImageData.h"

#include "Util/DebugLog.h"
#include "Util/LittleEndian.h"

#include <emmintrin.h>

#include <cstring>
#include <memory>
#include <type_traits>

namespace QZ::Graphic
{
namespace
{
using LittleEndian::Load16;
using LittleEndian::Store16;
using LittleEndian::Store32;

void Store3(uint8_t* p, uint32_t b, uint32_t g, uint32_t r)
{
    p[0] = uint8_t(b);
    p[1] = uint8_t(g);
    p[2] = uint8_t(r);
}

uint32_t Pack555(uint32_t r, uint32_t g, uint32_t b)
{
    // The top 5 bits of each 8-bit channel are kept, so r 0xFF, g 0x80, b 0x40 pack to 0x7C00 |
    // 0x200 | 0x8 = 0x7E08.
    return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
}

uint32_t Pack565(uint32_t r, uint32_t g, uint32_t b)
{
    return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
}

// Templates, so that they work on single pixels and on Lanes alike.
template <class Pixels>
Pixels Pack555(Pixels p)
{
    // This works on a loaded 0xRRGGBB value. The masks take the top 5 bits of each channel and the
    // shifts move them straight into 555 position, matching the three-argument form.
    return (p & 0xF80000) >> 9 | (p & 0xF800) >> 6 | (p & 0xF8) >> 3;
}

template <class Pixels>
Pixels Pack565(Pixels p)
{
    // Green keeps 6 bits, so its mask is 0xFC00 and red lands at bit 11.
    return (p & 0xF80000) >> 8 | (p & 0xFC00) >> 5 | (p & 0xF8) >> 3;
}

uint32_t Widen5(uint32_t c5)
{
    // Scales 0..31 to 0..255, truncating, so 16 becomes 131.
    return c5 * 255 / 31;
}

uint32_t Green6(uint32_t g5)
{
    // Rounds to the nearest value: 31 becomes 63, and 16 becomes (1008+15)/31 = 33.
    return (g5 * 63 + 15) / 31;
}

uint32_t From555To565(uint32_t v)
{
    // Red moves up one bit and blue stays, while green is rescaled rather than shifted so that
    // full green stays full.
    return (v & 0x7C00) << 1 | Green6((v >> 5) & 0x1F) << 5 | (v & 0x1F);
}

uint32_t From565To555(uint32_t v)
{
    // Green loses its lowest bit, moving bits 6..10 to 5..9, and red shifts down from bit 11 to
    // bit 10.
    return (v & 0xF800) >> 1 | (v & 0x7C0) >> 1 | (v & 0x1F);
}

struct Rgb
{
    uint32_t r, g, b;
};

// The rectangle of one conversion: source rows start at (x, y), target rows
// at the target's top-left pixel.
struct Span
{
    const ImageData& source;
    ImageData& target;
    int x, y, width, height;
};

// Runs write(sourcePixel, targetPixel) over every pixel of the rectangle for
// sources of whole bytes per pixel.
template <int SourceBytes, int TargetBytes, class Write>
void EachPixel(const Span& span, Write write)
{
    const uint8_t* source = span.source.GetBuffer();
    uint8_t* target = span.target.GetBuffer();
    for (int i = 0; i < span.height; ++i)
    {
        // Source rows start at column span.x of row span.y+i, while target rows always start at
        // column 0.
        const uint8_t* s = source + size_t(span.y + i) * size_t(span.source.GetPitch()) + size_t(span.x) * SourceBytes;
        uint8_t* t = target + size_t(i) * size_t(span.target.GetPitch());
        for (int j = 0; j < span.width; ++j, s += SourceBytes, t += TargetBytes)
            write(s, t);
    }
}

// Reads a whole-byte pixel as a little-endian value.
template <int Bytes>
uint32_t LoadPixel(const uint8_t* p)
{
    if constexpr (Bytes == 3)
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    else
    {
        // memcpy avoids unaligned access. The value is in native order, which is little-endian on
        // the x86 hosts that emmintrin.h targets.
        std::conditional_t<Bytes == 1, uint8_t, std::conditional_t<Bytes == 2, uint16_t, uint32_t>> v;
        std::memcpy(&v, p, Bytes);
        return v;
    }
}

template <int Bytes>
void StorePixel(uint8_t* p, uint32_t v)
{
    if constexpr (Bytes == 3)
        Store3(p, v, v >> 8, v >> 16);
    else
    {
        // v is truncated to the pixel's width, and only the low Bytes bytes are stored.
        std::conditional_t<Bytes == 1, uint8_t, std::conditional_t<Bytes == 2, uint16_t, uint32_t>> w(v);
        std::memcpy(p, &w, Bytes);
    }
}

// Four 32-bit pixels at once; maps taking auto work on them too.
using Lanes = uint32_t __attribute__((vector_size(16)));

template <int SourceBytes, int TargetBytes, class Map>
void MapRow(const uint8_t* __restrict source, uint8_t* __restrict target, int width, Map map)
{
    int j = 0;
    // The loop stops one pixel early so the four-byte load never reads past the row; the last
    // pixel goes through the three-byte tail loop.
    if constexpr (SourceBytes == 3)
        for (; j + 1 < width; ++j)
        {
            // One four-byte load; its last byte belongs to the next pixel.
            uint32_t v;
            std::memcpy(&v, source + size_t(j) * 3, 4);
            StorePixel<TargetBytes>(target + size_t(j) * TargetBytes, map(v & 0xFFFFFF));
        }
    // This path exists only for maps that accept Lanes, that is, maps taking auto; maps taking
    // uint32_t use the scalar loop. Each step handles eight pixels: two 16-byte loads of four
    // pixels each, then one store of eight 16-bit results.
    if constexpr (SourceBytes == 4 && TargetBytes == 2 && std::is_invocable_v<Map, Lanes>)
        for (; j + 8 <= width; j += 8)
        {
            Lanes low, high;
            std::memcpy(&low, source + size_t(j) * 4, 16);
            std::memcpy(&high, source + size_t(j) * 4 + 16, 16);
            // The results fit 16 bits; sign-extended, the signed pack keeps them.
            __m128i first = __m128i(map(low));
            __m128i second = __m128i(map(high));
            // Without sign extension, a result such as 0xFC1F would be 64543 as an int32 and
            // saturate to 0x7FFF. Sign-extended it is -993, which the pack stores as 0xFC1F.
            first = _mm_srai_epi32(_mm_slli_epi32(first, 16), 16);
            second = _mm_srai_epi32(_mm_slli_epi32(second, 16), 16);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + size_t(j) * 2), _mm_packs_epi32(first, second));
        }
    // This handles what the faster loops left: the last pixel of 3-byte rows, up to seven leftover
    // pixels of the vector case, or every pixel otherwise.
    for (; j < width; ++j)
        StorePixel<TargetBytes>(target + size_t(j) * TargetBytes,
                                map(LoadPixel<SourceBytes>(source + size_t(j) * SourceBytes)));
}

// Stores map(sourcePixel) for every pixel of the rectangle; map works on
// little-endian pixel values and must capture by value, so that each row is
// one tight loop.
template <int SourceBytes, int TargetBytes, class Map>
void MapPixels(const Span& span, Map map)
{
    // The rectangle's origin is added once here, so MapRow works on plain row pointers.
    const uint8_t* source = span.source.GetBuffer() + size_t(span.y) * size_t(span.source.GetPitch()) +
                            size_t(span.x) * SourceBytes;
    uint8_t* target = span.target.GetBuffer();
    size_t sourcePitch = size_t(span.source.GetPitch());
    size_t targetPitch = size_t(span.target.GetPitch());
    int width = span.width;
    for (int i = 0; i < span.height; ++i)
        MapRow<SourceBytes, TargetBytes>(source + size_t(i) * sourcePitch, target + size_t(i) * targetPitch, width,
                                         map);
}

// The same for the packed index sources, read from the source's top-left
// pixel; write gets the pixel's index.
template <int TargetBytes, class Write>
void EachIndex(const Span& span, int bits, Write write)
{
    uint8_t* target = span.target.GetBuffer();
    // Pixels are packed most significant bits first. With 4 bits, pixel 0 is the high nibble
    // (shift 4) and pixel 1 the low nibble (shift 0); with 1 bit, pixel 0 uses shift 7.
    int perByte = 8 / bits;
    uint32_t mask = (1u << bits) - 1;
    for (int i = 0; i < span.height; ++i)
    {
        // Rows are read from row 0 at column 0 and span.x and span.y are ignored, which is why
        // Fits checks P4 and P1 sources with a zero origin.
        const uint8_t* s = span.source.GetRow(i);
        uint8_t* t = target + size_t(i) * size_t(span.target.GetPitch());
        for (int j = 0; j < span.width; ++j, t += TargetBytes)
        {
            int shift = 8 - bits * (j % perByte + 1);
            write((s[j / perByte] >> shift) & mask, t);
        }
    }
}

void CopyRows(const Span& span)
{
    // The bytes are copied raw, so source and target must share a format. Packed formats copy
    // whole bytes of the source's row length.
    size_t bytes = size_t(ImageData::LineBytesOf(span.source.GetFormat(), span.width));
    for (int i = 0; i < span.height; ++i)
        std::memcpy(span.target.GetBuffer() + size_t(i) * size_t(span.target.GetPitch()),
                    span.source.PixelAddress(span.x, span.y + i), bytes);
}

// The indexed source's colours, as a 256-entry table.
void ReadPalette(const ImageData& source, uint32_t entries, Rgb (&colors)[256])
{
    const Palette& palette = source.GetPalette();
    // Entries past entries become black, so any 8-bit index reads a defined colour.
    for (uint32_t i = 0; i < 256; ++i)
        colors[i] = i < entries ? Rgb{palette.Red(i), palette.Green(i), palette.Blue(i)} : Rgb{0, 0, 0};
}

bool ConvertIndexed(const Span& span, int bits, uint32_t targetFormat)
{
    Rgb colors[256];
    // That is 16 colours for P4 and 2 for P1.
    uint32_t entries = 1u << bits;
    ReadPalette(span.source, entries, colors);
    switch (targetFormat)
    {
    case FormatP8:
        EachIndex<1>(span, bits, [](uint32_t i, uint8_t* t) { t[0] = uint8_t(i); });
        // Indices are copied unchanged, so only the first entries colours of the target palette
        // are written.
        for (uint32_t i = 0; i < entries; ++i)
            span.target.GetPalette().SetColor(i, uint8_t(colors[i].r), uint8_t(colors[i].g), uint8_t(colors[i].b));
        return true;
    case FormatX1R5G5B5:
        EachIndex<2>(span, bits, [&](uint32_t i, uint8_t* t) {
            Store16(t, Pack555(colors[i].r, colors[i].g, colors[i].b));
        });
        return true;
    case FormatR5G6B5:
        EachIndex<2>(span, bits, [&](uint32_t i, uint8_t* t) {
            Store16(t, Pack565(colors[i].r, colors[i].g, colors[i].b));
        });
        return true;
    case FormatR8G8B8:
        EachIndex<3>(span, bits, [&](uint32_t i, uint8_t* t) { Store3(t, colors[i].b, colors[i].g, colors[i].r); });
        return true;
    case FormatX8R8G8B8:
        EachIndex<4>(span, bits, [&](uint32_t i, uint8_t* t) {
            Store32(t, 0xFF000000u | colors[i].r << 16 | colors[i].g << 8 | colors[i].b);
        });
        return true;
    default:
        return false;
    }
}

bool ConvertFromP8(const Span& span, uint32_t targetFormat, bool keyed, uint32_t key555)
{
    Rgb colors[256];
    ReadPalette(span.source, 256, colors);
    switch (targetFormat)
    {
    case FormatA1R5G5B5:
        EachPixel<1, 2>(span, [&](const uint8_t* s, uint8_t* t) {
            const Rgb& c = colors[s[0]];
            uint32_t v = Pack555(c.r, c.g, c.b);
            // When keyed, a colour whose 555 packing equals the packed key keeps bit 15 clear and
            // is transparent; every other colour gets bit 15 set.
            Store16(t, keyed && v == key555 ? v : v | 0x8000);
        });
        return true;
    case FormatX1R5G5B5:
        EachPixel<1, 2>(span, [&](const uint8_t* s, uint8_t* t) {
            const Rgb& c = colors[s[0]];
            Store16(t, Pack555(c.r, c.g, c.b));
        });
        return true;
    case FormatR5G6B5:
        EachPixel<1, 2>(span, [&](const uint8_t* s, uint8_t* t) {
            const Rgb& c = colors[s[0]];
            Store16(t, Pack565(c.r, c.g, c.b));
        });
        return true;
    case FormatR8G8B8:
    case FormatX8R8G8B8:
        // Format 6 keeps the fourth byte as the target held it.
        if (targetFormat == FormatR8G8B8)
            EachPixel<1, 3>(span, [&](const uint8_t* s, uint8_t* t) {
                Store3(t, colors[s[0]].b, colors[s[0]].g, colors[s[0]].r);
            });
        else
            EachPixel<1, 4>(span, [&](const uint8_t* s, uint8_t* t) {
                Store3(t, colors[s[0]].b, colors[s[0]].g, colors[s[0]].r);
            });
        return true;
    case FormatA8R8G8B8:
        EachPixel<1, 4>(span, [&](const uint8_t* s, uint8_t* t) {
            Store3(t, colors[s[0]].b, colors[s[0]].g, colors[s[0]].r);
            // Unlike the X8R8G8B8 case, the fourth byte is set to opaque.
            t[3] = 255;
        });
        return true;
    default:
        return false;
    }
}

bool ConvertFrom16(const Span& span, uint32_t sourceFormat, uint32_t targetFormat, bool keyed, uint32_t key555,
                   uint32_t key565)
{
    if (sourceFormat == FormatA1R5G5B5)
    {
        switch (targetFormat)
        {
        case FormatA1R5G5B5:
            EachPixel<2, 2>(span, [&](const uint8_t* s, uint8_t* t) {
                uint32_t v = Load16(s);
                Store16(t, (v & 0x7FFF) == key555 ? 0 : v | 0x8000);
            });
            return true;
        case FormatX1R5G5B5:
            EachPixel<2, 2>(span, [&](const uint8_t* s, uint8_t* t) {
                uint32_t v = Load16(s);
                Store16(t, (v & 0x7FFF) == key555 ? 0 : v);
            });
            return true;
        case FormatR5G6B5:
            EachPixel<2, 2>(span, [&](const uint8_t* s, uint8_t* t) {
                uint32_t v = Load16(s);
                // R5G6B5 has no alpha bit, so transparent pixels and key-coloured pixels both
                // become 0.
                Store16(t, !(v & 0x8000) || (v & 0x7FFF) == key555 ? 0 : From555To565(v));
            });
            return true;
        default:
            return false;
        }
    }
    if (sourceFormat == FormatR5G6B5)
    {
        switch (targetFormat)
        {
        case FormatA1R5G5B5:
            EachPixel<2, 2>(span, [&](const uint8_t* s, uint8_t* t) {
                uint32_t v = Load16(s);
                // Keyed pixels are skipped, leaving the target's previous bytes, which are zero in
                // a target fresh from CreateData.
                if (!keyed || v != key565)
                    Store16(t, From565To555(v) | 0x8000);
            });
            return true;
        case FormatX1R5G5B5:
            EachPixel<2, 2>(span, [](const uint8_t* s, uint8_t* t) { Store16(t, From565To555(Load16(s))); });
            return true;
        default:
            return false;
        }
    }
    // Only FormatX1R5G5B5 sources reach this switch.
    switch (targetFormat)
    {
    case FormatA1R5G5B5:
        EachPixel<2, 2>(span, [&](const uint8_t* s, uint8_t* t) {
            uint32_t v = Load16(s);
            Store16(t, keyed && (v & 0x7FFF) == key555 ? v : v | 0x8000);
        });
        return true;
    case FormatX1R5G5B5:
        EachPixel<2, 2>(span, [&](const uint8_t* s, uint8_t* t) {
            uint32_t v = Load16(s);
            Store16(t, (v & 0x7FFF) == key555 ? 0 : v);
        });
        return true;
    case FormatR5G6B5:
        EachPixel<2, 2>(span, [](const uint8_t* s, uint8_t* t) { Store16(t, From555To565(Load16(s))); });
        return true;
    case FormatR8G8B8:
        EachPixel<2, 3>(span, [](const uint8_t* s, uint8_t* t) {
            uint32_t v = Load16(s);
            Store3(t, Widen5(v & 0x1F), Widen5((v >> 5) & 0x1F), Widen5((v >> 10) & 0x1F));
        });
        return true;
    case FormatX8R8G8B8:
    case FormatA8R8G8B8:
    {
        bool keepFourth = targetFormat == FormatX8R8G8B8 && !keyed;
        EachPixel<2, 4>(span, [&](const uint8_t* s, uint8_t* t) {
            uint32_t v = Load16(s);
            // The comparison uses all 16 bits. A match clears only the first byte and leaves the
            // other three as the target held them.
            if (keyed && v == key555)
            {
                t[0] = 0;
                return;
            }
            Store3(t, Widen5(v & 0x1F), Widen5((v >> 5) & 0x1F), Widen5((v >> 10) & 0x1F));
            if (!keepFourth)
                t[3] = 255;
        });
        return true;
    }
    case FormatA4R4G4B4:
        EachPixel<2, 2>(span, [](const uint8_t* s, uint8_t* t) {
            uint32_t v = Load16(s);
            // Alpha is set full, and each 5-bit channel keeps its top 4 bits, so red moves from
            // bits 11..14 to bits 8..11.
            Store16(t, 0xF000 | (v & 0x7800) >> 3 | (v & 0x3C0) >> 2 | (v & 0x1E) >> 1);
        });
        return true;
    default:
        return false;
    }
}

bool ConvertFrom24(const Span& span, uint32_t targetFormat, bool keyed, uint32_t key, uint32_t key555)
{
    switch (targetFormat)
    {
    case FormatA1R5G5B5:
        // These maps take uint32_t, so MapRow uses only its scalar loops.
        MapPixels<3, 2>(span, [key555](uint32_t q) {
            uint32_t c = Pack555(q);
            return c == key555 ? c : c | 0x8000;
        });
        return true;
    case FormatX1R5G5B5:
        MapPixels<3, 2>(span, [](uint32_t q) { return Pack555(q); });
        return true;
    case FormatR5G6B5:
        MapPixels<3, 2>(span, [](uint32_t q) { return Pack565(q); });
        return true;
    case FormatX8R8G8B8:
        MapPixels<3, 4>(span, [](uint32_t q) { return q | 0xFF000000u; });
        return true;
    case FormatA8R8G8B8:
        // A keyed match keeps alpha 0, and every other pixel gets alpha 255.
        MapPixels<3, 4>(span, [keyed, key](uint32_t q) { return keyed && q == key ? q : q | 0xFF000000u; });
        return true;
    default:
        return false;
    }
}

bool ConvertFrom32(const Span& span, uint32_t sourceFormat, uint32_t targetFormat, bool keyed, uint32_t key)
{
    bool alpha = sourceFormat == FormatA8R8G8B8;
    // Only the colour bytes are compared, so the source alpha does not affect a match against the
    // unpacked 0xRRGGBB key.
    auto match = [key](uint32_t p) { return (p & 0xFFFFFF) == key; };
    switch (targetFormat)
    {
    case FormatA1R5G5B5:
        // In the alpha case, bit 31 shifted down by 16 becomes the 555 alpha bit 15. The maps
        // taking auto also run four pixels at once in MapRow's vector path.
        if (keyed)
            MapPixels<4, 2>(span, [match](uint32_t p) { return Pack555(p) | (match(p) ? 0 : 0x8000u); });
        else if (alpha)
            MapPixels<4, 2>(span, [](auto p) { return Pack555(p) | (p >> 16 & 0x8000u); });
        else
            MapPixels<4, 2>(span, [](auto p) { return Pack555(p) | 0x8000u; });
        return true;
    case FormatX1R5G5B5:
        MapPixels<4, 2>(span, [](auto p) { return Pack555(p); });
        return true;
    case FormatR5G6B5:
        MapPixels<4, 2>(span, [](auto p) { return Pack565(p); });
        return true;
    case FormatR8G8B8:
        // This is the identity map; StorePixel<3> keeps the low three bytes and drops alpha.
        MapPixels<4, 3>(span, [](uint32_t p) { return p; });
        return true;
    case FormatA8R8G8B8:
        if (alpha)
            MapPixels<4, 4>(span, [match](uint32_t p) { return match(p) ? p & 0xFFFFFF : p; });
        else
            MapPixels<4, 4>(span, [keyed, match](uint32_t p) {
                return keyed && match(p) ? p & 0xFFFFFF : p | 0xFF000000u;
            });
        return true;
    case FormatA8:
        MapPixels<4, 1>(span, [keyed, alpha, match](uint32_t p) {
            // Sources without alpha count as opaque 255, and keyed matches become 0.
            uint32_t a = alpha ? p >> 24 : 255;
            return keyed && match(p) ? 0 : a;
        });
        return true;
    case FormatA4R4G4B4:
        if (alpha)
            MapPixels<4, 2>(span, [](auto p) {
                // The top nibble of each channel is kept, so 0xFF804020 gives 0xF842.
                return (p & 0xF0000000u) >> 16 | (p & 0xF00000) >> 12 | (p & 0xF000) >> 8 | (p & 0xF0) >> 4;
            });
        else
            MapPixels<4, 2>(span, [keyed, match](uint32_t p) {
                uint32_t c = (p & 0xF00000) >> 12 | (p & 0xF000) >> 8 | (p & 0xF0) >> 4;
                return keyed && match(p) ? c : c | 0xF000;
            });
        return true;
    default:
        return false;
    }
}

bool ConvertFromA8(const Span& span, uint32_t targetFormat)
{
    switch (targetFormat)
    {
    case FormatX1R5G5B5:
        // Any nonzero alpha becomes white 0x7FFF, and zero becomes black.
        EachPixel<1, 2>(span, [](const uint8_t* s, uint8_t* t) { Store16(t, s[0] ? 0x7FFF : 0); });
        return true;
    case FormatR5G6B5:
        // 0xF81F sets all red and blue bits and no green bits.
        EachPixel<1, 2>(span, [](const uint8_t* s, uint8_t* t) { Store16(t, s[0] ? 0xF81F : 0); });
        return true;
    case FormatA8R8G8B8:
        EachPixel<1, 4>(span, [](const uint8_t* s, uint8_t* t) { Store32(t, uint32_t(s[0]) << 24 | 0xFFFFFF); });
        return true;
    case FormatA8:
        CopyRows(span);
        return true;
    default:
        return false;
    }
}

bool Convert(const Span& span, uint8_t keyFlag, uint32_t key)
{
    uint32_t from = span.source.GetFormat();
    uint32_t to = span.target.GetFormat();
    bool keyed = keyFlag != 0;
    // The key is read as 0xRRGGBB and packed the same way as pixels, so 16-bit pixels can be
    // compared with it directly.
    uint32_t key555 = Pack555(key);
    uint32_t key565 = Pack565(key);
    // A same-format conversion does work only for these four formats with a key. ConvertInto has
    // already handled unkeyed same-format copies, so any other same-format case fails here.
    if (from == to && !(keyed && (from == FormatA1R5G5B5 || from == FormatX1R5G5B5 || from == FormatA8R8G8B8 ||
                                  from == FormatA8)))
        return false;
    switch (from)
    {
    case FormatP8:
        return ConvertFromP8(span, to, keyed, key555);
    case FormatA1R5G5B5:
    case FormatX1R5G5B5:
    case FormatR5G6B5:
        return ConvertFrom16(span, from, to, keyed, key555, key565);
    case FormatR8G8B8:
        return ConvertFrom24(span, to, keyed, key, key555);
    case FormatX8R8G8B8:
    case FormatA8R8G8B8:
        return ConvertFrom32(span, from, to, keyed, key);
    case FormatA8:
        return ConvertFromA8(span, to);
    // FormatP2 sources have no case and fail at the default.
    case FormatP4:
        return ConvertIndexed(span, 4, to);
    case FormatP1:
        return ConvertIndexed(span, 1, to);
    default:
        return false;
    }
}

// True when the rectangle lies inside the source and fits the target.
bool Fits(const ImageData& source, const ImageData& target, int x, int y, int width, int height)
{
    // P4 and P1 conversions read from the top-left pixel, so for them only the rectangle's size is
    // checked against the source.
    if (source.GetFormat() == FormatP4 || source.GetFormat() == FormatP1)
        x = y = 0;
    if (x < 0 || y < 0 || width < 0 || height < 0)
        return false;
    // The sums are 64-bit so that an x near INT_MAX cannot wrap around and pass the check.
    if ((long long)x + width > source.GetWidth() || (long long)y + height > source.GetHeight())
        return false;
    if (width > target.GetWidth() || height > target.GetHeight())
        return false;
    // An empty rectangle passes without buffers, because nothing is read or written.
    if (width == 0 || height == 0)
        return true;
    return source.GetBuffer() && target.GetBuffer();
}
}

bool ImageData::ConvertInto(ImageData* target, uint8_t keyFlag, uint32_t key, int x, int y, int width,
                            int height) const
{
    if (!target)
    {
        DebugLog("ImageData::ConvertInto no targetdata");
        return false;
    }
    if (!width)
        width = m_size.x;
    if (!height)
        height = m_size.y;
    if (!Fits(*this, *target, x, y, width, height))
    {
        DebugLog("ImageData::ConvertInto rectangle (%d,%d %dx%d) outside the source or the target", x, y, width,
                 height);
        return false;
    }
    Span span{*this, *target, x, y, width, height};
    // The target's palette is left as it is here; ConvertTo copies palettes itself.
    if (target->m_format == m_format && !keyFlag)
    {
        CopyRows(span);
        return true;
    }
    if (!Convert(span, keyFlag, key))
    {
        DebugLog("ImageData::ConvertInto missing conversion code from %d to %d", int(m_format), int(target->m_format));
        return false;
    }
    return true;
}

ImageData* ImageData::ConvertTo(uint32_t format, int pitch, uint8_t keyFlag, uint32_t key, int x, int y, int width,
                                int height) const
{
    if (!width)
        width = m_size.x;
    if (!height)
        height = m_size.y;
    std::unique_ptr<ImageData> converted(new ImageData);
    // The target is created first so that Fits can check the rectangle against its size.
    // unique_ptr frees it on every failure return.
    if (!converted->CreateData(width, height, format, pitch))
        return nullptr;
    // A key changes nothing for formats without alpha, so these cases are plain copies that also
    // take the palette.
    if (format == m_format && (!keyFlag || !FormatHasAlpha(format)))
    {
        if (!Fits(*this, *converted, x, y, width, height))
        {
            DebugLog("ImageData::ConvertTo rectangle (%d,%d %dx%d) outside the image", x, y, width, height);
            return nullptr;
        }
        CopyRows(Span{*this, *converted, x, y, width, height});
        converted->m_palette = m_palette;
        // release hands ownership to the caller, who must delete the result.
        return converted.release();
    }
    if (!ConvertInto(converted.get(), keyFlag, key, x, y, width, height))
    {
        DebugLog("ImageData::ConvertTo Unsupported Conversion %d to %d.\n", int(m_format), int(format));
        return nullptr;
    }
    return converted.release();
}

bool ImageData::ConvertSelfTo(uint32_t format, int pitch, uint8_t keyFlag, uint32_t key, int x, int y, int width,
                              int height)
{
    // Nothing is done when the format stays and a key would change nothing; the rectangle
    // arguments are then ignored as well.
    if (format == m_format && (!keyFlag || !FormatHasAlpha(format)))
        return true;
    if (!width)
        width = m_size.x;
    if (!height)
        height = m_size.y;
    ImageData converted;
    if (!converted.CreateData(width, height, format, pitch) ||
        !ConvertInto(&converted, keyFlag, key, x, y, width, height))
    {
        DebugLog("ImageData::ConvertSelfTo Unsupported Conversion %d to %d (%d,%x).\n", int(m_format), int(format),
                 int(keyFlag), key);
        return false;
    }
    // The converted buffer is taken over rather than copied. The old buffer is freed first, and
    // converted's pointer is nulled so that its destructor does not delete the buffer now held
    // here.
    FreeBuffer();
    m_buffer = converted.m_buffer;
    m_ownsBuffer = true;
    converted.m_buffer = nullptr;
    m_format = format;
    m_size.x = converted.m_size.x;
    m_size.y = converted.m_size.y;
    m_pitch = converted.m_pitch;
    m_lineBytes = converted.m_lineBytes;
    // The key is stored even when keyFlag is 0, and m_keyFlag itself is unchanged.
    m_colorKey = key;
    // Only a P8 target takes the converted palette; for any other target the previous palette
    // stays.
    if (format == FormatP8)
        m_palette = converted.m_palette;
    return true;
}
}
