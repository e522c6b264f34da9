/*
 * Holds ARGB pictures and the operations the content tools apply to them. These are mirroring,
 * flipping, rotating, integer scaling, outlining, alpha-blended or plain copying with clipping,
 * and vertical gradients. The transforms return a new picture, while AddOutline, Stamp, Copy and
 * FillGradient change their target in place. Stamp and Copy share Place, which clips the source
 * against the target and applies a rule to each pixel.
 */
#include "Pixels.h"

namespace Content
{
// Width and height are widened to size_t before they multiply, so a large picture's pixel count
// does not overflow int32_t.
Pixels::Pixels(int32_t width, int32_t height, uint32_t fill)
    : width(width), height(height), argb(size_t(width) * size_t(height), fill)
{
}

Pixels Mirrored(const Pixels& source)
{
    Pixels result(source.width, source.height);
    for (int32_t y = 0; y < source.height; ++y)
        for (int32_t x = 0; x < source.width; ++x)
            result.At(source.width - 1 - x, y) = source.At(x, y);
    return result;
}

Pixels Flipped(const Pixels& source)
{
    Pixels result(source.width, source.height);
    for (int32_t y = 0; y < source.height; ++y)
        for (int32_t x = 0; x < source.width; ++x)
            result.At(x, source.height - 1 - y) = source.At(x, y);
    return result;
}

Pixels Rotated(const Pixels& source, int32_t degrees)
{
    // Turning by 180 degrees equals mirroring then flipping. Every other value builds a picture
    // with width and height swapped.
    if (degrees == 180)
        return Flipped(Mirrored(source));
    Pixels result(source.height, source.width);
    for (int32_t y = 0; y < source.height; ++y)
        for (int32_t x = 0; x < source.width; ++x)
        {
            // Turning clockwise by 90, source pixel (x, y) lands at column height-1-y of row x.
            // Any value other than 90 or 180 is taken as 270.
            if (degrees == 90)
                result.At(source.height - 1 - y, x) = source.At(x, y);
            else
                result.At(y, source.width - 1 - x) = source.At(x, y);
        }
    return result;
}

Pixels Scaled(const Pixels& source, int32_t factor)
{
    // Nearest-neighbour scaling: each source pixel becomes a factor-by-factor block. factor must
    // be at least 1, since it divides below.
    Pixels result(source.width * factor, source.height * factor);
    for (int32_t y = 0; y < result.height; ++y)
        for (int32_t x = 0; x < result.width; ++x)
            result.At(x, y) = source.At(x / factor, y / factor);
    return result;
}

void AddOutline(Pixels& pixels, uint32_t colour)
{
    // Neighbours are judged on a copy, so outline pixels added in this pass do not spread further.
    const Pixels before = pixels;
    auto opaque = [&](int32_t x, int32_t y) {
        // Pixels already in the outline colour do not count as opaque, so existing outline pixels
        // do not grow rings of their own.
        return x >= 0 && y >= 0 && x < before.width && y < before.height && (before.At(x, y) >> 24) != 0
               && before.At(x, y) != colour;
    };
    for (int32_t y = 0; y < pixels.height; ++y)
        for (int32_t x = 0; x < pixels.width; ++x)
            if ((before.At(x, y) >> 24) == 0
                && (opaque(x - 1, y) || opaque(x + 1, y) || opaque(x, y - 1) || opaque(x, y + 1)))
                pixels.At(x, y) = colour;
}

namespace
{
uint32_t Blend(uint32_t under, uint32_t over)
{
    const uint32_t a = over >> 24;
    // A fully opaque or fully clear source skips the blend arithmetic.
    if (a == 255)
        return over;
    if (a == 0)
        return under;
    const uint32_t ua = under >> 24;
    // Source-over alpha. With over alpha 128 on an opaque under, outA = 128 + 255 * 127 / 255 =
    // 255.
    const uint32_t outA = a + ua * (255 - a) / 255;
    uint32_t result = outA << 24;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const uint32_t o = (over >> shift) & 0xFF;
        const uint32_t u = (under >> shift) & 0xFF;
        // Each channel is weighted by its alpha and divided by the resulting alpha. The clamp caps
        // rounding above 255.
        const uint32_t c = (o * a + u * ua * (255 - a) / 255) / (outA ? outA : 1);
        result |= (c > 255 ? 255 : c) << shift;
    }
    return result;
}

template <typename Put>
void Place(Pixels& target, const Pixels& source, int32_t x, int32_t y, Put put)
{
    for (int32_t sy = 0; sy < source.height; ++sy)
        for (int32_t sx = 0; sx < source.width; ++sx)
        {
            // Target coordinates are computed in 64 bits, so a large offset cannot overflow before
            // the clip test.
            const int64_t tx = int64_t(x) + sx;
            const int64_t ty = int64_t(y) + sy;
            if (tx >= 0 && ty >= 0 && tx < target.width && ty < target.height)
                put(target.At(int32_t(tx), int32_t(ty)), source.At(sx, sy));
        }
}
}

void Stamp(Pixels& target, const Pixels& source, int32_t x, int32_t y)
{
    Place(target, source, x, y, [](uint32_t& t, uint32_t s) { t = Blend(t, s); });
}

void Copy(Pixels& target, const Pixels& source, int32_t x, int32_t y)
{
    Place(target, source, x, y, [](uint32_t& t, uint32_t s) { t = s; });
}

void FillGradient(Pixels& target, uint32_t top, uint32_t bottom)
{
    for (int32_t y = 0; y < target.height; ++y)
    {
        // share runs from 0 on the top row to 255 on the bottom row. A one-row target takes the
        // top colour.
        const uint32_t share = target.height > 1 ? uint32_t(y * 255 / (target.height - 1)) : 0;
        uint32_t colour = 0;
        // All four channels, alpha included, are interpolated. With 3 rows, the middle row uses
        // share 127.
        for (int shift = 0; shift < 32; shift += 8)
        {
            const uint32_t a = (top >> shift) & 0xFF;
            const uint32_t b = (bottom >> shift) & 0xFF;
            colour |= ((a * (255 - share) + b * share) / 255) << shift;
        }
        for (int32_t x = 0; x < target.width; ++x)
            target.At(x, y) = colour;
    }
}
}
