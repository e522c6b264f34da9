/*
 * Blends single pixels and areas into a context by an alpha weight, optionally through an 8-bit
 * mask or with a tint, and fills rectangles with alpha. BlendPixel does the per-channel mix that
 * the pixel-by-pixel paths here and in the area copies rely on. The area paths check formats
 * through MatchFormat or PrepareTarget, mostly clip with ClipArea, and pass the work to raw
 * routines in m_routines.
 */
#include "Grafik/ColorHelpers.h"
#include "Grafik/ContextDescriptor.h"
#include "Grafik/PixelAccess.h"

namespace QZ::Graphic
{
void ContextDescriptor::BlendPixel(int x, int y, uint32_t color, int alpha)
{
    // A missing buffer, a disabled context or a point outside the clip rectangle draws nothing.
    if (!m_buffer || m_disabled || x < m_clipLeft || x > m_clipRight || y < m_clipTop || y > m_clipBottom)
        return;
    // Alpha 255 writes the color exactly; the mix below would move only 255/256 of the way.
    if (alpha >= 255)
    {
        PutPixelUnclipped(x, y, color);
        return;
    }
    if (alpha <= 0)
        return;
    uint32_t e = GetPixel(x, y);
    uint32_t result = 0;
    // Only the low three bytes are mixed, and the result's top byte stays 0. Example: current 100,
    // wanted 200, alpha 128 gives 100 + (100 * 128 >> 8) = 150.
    for (int shift = 0; shift < 24; shift += 8)
    {
        int current = int((e >> shift) & 0xFF);
        int wanted = int((color >> shift) & 0xFF);
        result |= uint32_t(current + (((wanted - current) * alpha) >> 8)) << shift;
    }
    PutPixel(x, y, result);
}

void ContextDescriptor::CopyAreaAlpha(int sx, int sy, int w, int h, int dx, int dy, int alpha,
                                      ContextDescriptor* target)
{
    if (alpha == 0)
        return;
    if (!target)
        target = this;
    if (!MatchFormat(*target))
        return;
    // The area is passed to copyAreaAlphaRaw as given, with no ClipArea call in this method.
    m_routines.copyAreaAlphaRaw(*this, sx, sy, w, h, dx, dy, alpha, target);
}

void ContextDescriptor::CopyAreaKeyedAlpha(int sx, int sy, int w, int h, int dx, int dy, int alpha, uint32_t key,
                                           ContextDescriptor* target)
{
    target = PrepareTarget(target);
    if (!target || alpha == 0 || !ClipArea(sx, sy, w, h, dx, dy, *target))
        return;
    if (m_routines.copyAreaKeyedAlphaRaw)
        m_routines.copyAreaKeyedAlphaRaw(*this, sx, sy, w, h, dx, dy, alpha, key, *target);
}

namespace
{
bool IsMaskFor(const ContextDescriptor* mask, const ContextDescriptor& source)
{
    // A mask qualifies only at 8 bits deep and with exactly the source's width and height, so it
    // can be read at source coordinates.
    return mask && mask->GetDepth() == 8 && mask->GetWidth() == source.GetWidth() &&
           mask->GetHeight() == source.GetHeight();
}
}

void ContextDescriptor::CopyAreaMasked(int sx, int sy, int w, int h, int dx, int dy, int alpha,
                                       const ContextDescriptor* mask, ContextDescriptor* target)
{
    if (!IsMaskFor(mask, *this) || alpha == 0)
        return;
    target = PrepareTarget(target);
    if (!target || !ClipArea(sx, sy, w, h, dx, dy, *target))
        return;
    if (m_routines.copyAreaMaskedRaw)
        m_routines.copyAreaMaskedRaw(*this, sx, sy, w, h, dx, dy, alpha, *mask, *target);
}

void ContextDescriptor::CopyAreaMasked(int sx, int sy, int w, int h, int dx, int dy, int alpha, uint32_t tint,
                                       const ContextDescriptor* mask, ContextDescriptor* target)
{
    if (tint == 0xFFFFFFFFu)
    {
        CopyAreaMasked(sx, sy, w, h, dx, dy, alpha, mask, target);
        return;
    }
    if (!IsMaskFor(mask, *this) || alpha == 0)
        return;
    target = PrepareTarget(target);
    if (!target || !ClipArea(sx, sy, w, h, dx, dy, *target))
        return;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
        {
            // The mask is read at source coordinates, and a zero mask value leaves the target
            // pixel as it was.
            uint32_t m = mask->GetDirectPixel(sx + j, sy + i);
            if (!m)
                continue;
            // Example: mask 255 and alpha 128 give weight 128, so a source alpha byte of 255
            // becomes 255 * 128 / 255 = 128.
            uint32_t weight = m * uint32_t(alpha) / 255;
            uint32_t c = ModulateColors(GetPixel(sx + j, sy + i), tint);
            // The scaled alpha is written into the top byte with PutPixel, and no mixing with the
            // target's color takes place.
            target->PutPixel(dx + j, dy + i, (c & 0xFFFFFF) | ((c >> 24) * weight / 255) << 24);
        }
}

void ContextDescriptor::FillThroughMask(int mx, int my, int w, int h, int dx, int dy, uint32_t color,
                                        ContextDescriptor* target)
{
    // This context serves as the 8-bit mask. The target is required, with no default to this
    // context.
    if (!target || m_depth != 8 || m_disabled || !ClipArea(mx, my, w, h, dx, dy, *target))
        return;
    auto blend = target->GetRoutines().blendPixelRaw;
    if (!blend)
        return;
    uint8_t pixel[4];
    // The color is mapped once into the target's raw form and stored in a 4-byte buffer that
    // blendPixelRaw receives as the source pixel.
    PixelAccess::Store32(pixel, target->MapColor(color));
    int bytes = BytesPerPixel(target->GetFormat());
    for (int i = 0; i < h; ++i)
    {
        const uint8_t* m = PixelAddress(mx, my + i);
        uint8_t* t = target->PixelAddress(dx, dy + i);
        // Each mask byte is the blend weight for the matching target pixel, and t steps by the
        // target's bytes per pixel.
        for (int j = 0; j < w; ++j, t += bytes)
            blend(t, pixel, m[j]);
    }
}

void ContextDescriptor::FillRectAlpha(int x, int y, int w, int h, uint32_t color, int alpha)
{
    if (!m_routines.fillRectAlphaRaw || m_disabled || w <= 0 || h <= 0)
        return;
    // An area wholly outside the clip returns. The far ends are tested in 64 bits, so x + w cannot
    // overflow.
    if (x > m_clipRight || y > m_clipBottom || (long long)x + w <= m_clipLeft || (long long)y + h <= m_clipTop)
        return;
    // Example: with clip [0,99], x -5 and w 10 become x 0 and w 5, while x 95 and w 10 become w 5.
    if (x < m_clipLeft)
    {
        w -= m_clipLeft - x;
        x = m_clipLeft;
    }
    if (y < m_clipTop)
    {
        h -= m_clipTop - y;
        y = m_clipTop;
    }
    if ((long long)x + w - 1 > m_clipRight)
        w = m_clipRight - x + 1;
    if ((long long)y + h - 1 > m_clipBottom)
        h = m_clipBottom - y + 1;
    m_routines.fillRectAlphaRaw(*this, x, y, w, h, color, alpha);
}
}
