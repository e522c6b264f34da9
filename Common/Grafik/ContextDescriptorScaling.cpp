/*
 * Draws this context into a target context through a rotated or scaled mapping, with plain,
 * colour-keyed, alpha, masked and additive variants. Each method resolves the target with
 * PrepareTarget, picks a per-depth routine from m_routines, lets RotatedWalk or ScaledWalk fill a
 * FixedPointWalk, and then hands Walk a callback that receives a target pixel (x, y) and the
 * source pixel (u, v) it maps to. A null target, a missing routine or a false walk setup makes the
 * call draw nothing. The tinted and untinted overloads both go through shared Tint workers.
 */
#include "Grafik/ColorHelpers.h"
#include "Grafik/ContextDescriptor.h"
#include "Grafik/FixedPointWalk.h"
#include "Grafik/SaturatedAdd.h"

namespace QZ::Graphic
{
void ContextDescriptor::CopyAreaRotated(int cx, int cy, float angle, float scaleX, float scaleY,
                                        ContextDescriptor* target)
{
    FixedPointWalk walk;
    target = PrepareTarget(target);
    auto copy = m_routines.copyPixel;
    // copyPixel moves the source's raw bytes without conversion. A depth whose table has no
    // copyPixel makes the call a no-op.
    if (!target || !copy || !RotatedWalk(*this, *target, cx, cy, angle, scaleX, scaleY, walk))
        return;
    Walk(walk, m_size.x, m_size.y,
         [&](int x, int y, int u, int v) { copy(target->PixelAddress(x, y), PixelAddress(u, v)); });
}

void ContextDescriptor::CopyAreaRotatedKeyed(int cx, int cy, float angle, float scaleX, float scaleY, uint32_t key,
                                             ContextDescriptor* target)
{
    FixedPointWalk walk;
    target = PrepareTarget(target);
    auto copy = m_routines.copyPixel;
    if (!target || !copy || !RotatedWalk(*this, *target, cx, cy, angle, scaleX, scaleY, walk))
        return;
    // The key is mapped to this context's raw pixel value once. Each source pixel is then compared
    // raw against it and is not converted to RGB first.
    uint32_t mapped = MapColor(key);
    Walk(walk, m_size.x, m_size.y, [&](int x, int y, int u, int v) {
        if (GetDirectPixel(u, v) != mapped)
            copy(target->PixelAddress(x, y), PixelAddress(u, v));
    });
}

void ContextDescriptor::CopyAreaRotatedAlpha(int cx, int cy, float angle, float scaleX, float scaleY, int alpha,
                                             ContextDescriptor* target)
{
    FixedPointWalk walk;
    target = PrepareTarget(target);
    auto blend = m_routines.blendPixelRaw;
    // blendPixelRaw mixes raw source bytes into the target at the fixed alpha for every covered
    // pixel. There is no key test here.
    if (!target || !blend || !RotatedWalk(*this, *target, cx, cy, angle, scaleX, scaleY, walk))
        return;
    Walk(walk, m_size.x, m_size.y,
         [&](int x, int y, int u, int v) { blend(target->PixelAddress(x, y), PixelAddress(u, v), alpha); });
}

void ContextDescriptor::CopyAreaRotatedMasked(int cx, int cy, float angle, float scaleX, float scaleY, int alpha,
                                              const ContextDescriptor* mask, ContextDescriptor* target)
{
    CopyAreaRotatedMaskedTint(cx, cy, angle, scaleX, scaleY, alpha, false, 0, mask, target);
}

void ContextDescriptor::CopyAreaRotatedMasked(int cx, int cy, float angle, float scaleX, float scaleY, int alpha,
                                              uint32_t tint, const ContextDescriptor* mask,
                                              ContextDescriptor* target)
{
    // A tint of 0xFFFFFFFF counts as no tint, so modulation is skipped for it.
    CopyAreaRotatedMaskedTint(cx, cy, angle, scaleX, scaleY, alpha, tint != 0xFFFFFFFFu, tint, mask, target);
}

// Source colours are read without the source's clip rectangle.
void ContextDescriptor::CopyAreaRotatedMaskedTint(int cx, int cy, float angle, float scaleX, float scaleY,
                                                  int alpha, bool tinted, uint32_t tint,
                                                  const ContextDescriptor* mask, ContextDescriptor* target)
{
    // The mask must be an 8-bit context of exactly this context's size, because it is indexed with
    // the same source coordinates (u, v). A zero alpha draws nothing.
    if (alpha == 0 || !mask || mask->GetDepth() != 8 || mask->GetWidth() != m_size.x ||
        mask->GetHeight() != m_size.y)
        return;
    FixedPointWalk walk;
    target = PrepareTarget(target);
    auto read = m_routines.getPixelRGB;
    if (!target || !read || !RotatedWalk(*this, *target, cx, cy, angle, scaleX, scaleY, walk))
        return;
    Walk(walk, m_size.x, m_size.y, [&](int x, int y, int u, int v) {
        // The mask byte scales alpha. Alpha 128 with mask 255 gives 128, alpha 255 with mask 255
        // gives 255, and alpha 200 with mask 1 gives 200/255 = 0, which skips the pixel.
        uint32_t weight = uint32_t(alpha) * mask->GetDirectPixel(u, v) / 255;
        if (!weight)
            return;
        uint32_t color = read(*this, u, v);
        if (tinted)
            color = ModulateColors(color, tint);
        // Full weight writes the colour directly instead of blending.
        if (weight == 255)
            target->PutPixel(x, y, color);
        else
            target->BlendPixel(x, y, color, int(weight));
    });
}

void ContextDescriptor::CopyAreaRotatedAdditive(int cx, int cy, float angle, float scaleX, float scaleY,
                                                uint32_t key, ContextDescriptor* target)
{
    CopyAreaRotatedAdditiveTint(cx, cy, angle, scaleX, scaleY, key, false, 0, target);
}

void ContextDescriptor::CopyAreaRotatedAdditive(int cx, int cy, float angle, float scaleX, float scaleY,
                                                uint32_t key, uint32_t tint, ContextDescriptor* target)
{
    CopyAreaRotatedAdditiveTint(cx, cy, angle, scaleX, scaleY, key, tint != 0xFFFFFFFFu, tint, target);
}

void ContextDescriptor::CopyAreaRotatedAdditiveTint(int cx, int cy, float angle, float scaleX, float scaleY,
                                                    uint32_t key, bool tinted, uint32_t tint,
                                                    ContextDescriptor* target)
{
    FixedPointWalk walk;
    target = PrepareTarget(target);
    auto read = m_routines.getPixelRGB;
    if (!target || !read || !RotatedWalk(*this, *target, cx, cy, angle, scaleX, scaleY, walk))
        return;
    uint32_t mapped = MapColor(key);
    Walk(walk, m_size.x, m_size.y, [&](int x, int y, int u, int v) {
        // Pixels equal to the mapped key are left out. The rest are tinted and added channel-wise
        // to the target's current colour with saturation.
        if (GetDirectPixel(u, v) == mapped)
            return;
        uint32_t color = read(*this, u, v);
        if (tinted)
            color = ModulateColors(color, tint);
        // The target pixel is read before it is written, so this variant goes through the RGB
        // accessors for both read and write, not raw bytes.
        target->PutPixel(x, y, AddColorsSaturated(target->GetPixel(x, y), color));
    });
}

void ContextDescriptor::CopyAreaScaled(int sw, int sh, int dx, int dy, int dw, int dh, ContextDescriptor* target)
{
    FixedPointWalk walk;
    target = PrepareTarget(target);
    auto copy = m_routines.copyPixel;
    if (!target || !copy || !ScaledWalk(*target, sw, sh, dx, dy, dw, dh, walk))
        return;
    Walk(walk, m_size.x, m_size.y,
         [&](int x, int y, int u, int v) { copy(target->PixelAddress(x, y), PixelAddress(u, v)); });
}

void ContextDescriptor::CopyAreaScaledKeyed(int sw, int sh, int dx, int dy, int dw, int dh, uint32_t key,
                                            ContextDescriptor* target)
{
    FixedPointWalk walk;
    target = PrepareTarget(target);
    if (!target || !ScaledWalk(*target, sw, sh, dx, dy, dw, dh, walk))
        return;
    uint32_t mapped = MapColor(key);
    // Each mapped pixel goes through CopyRowKeyed as a one-pixel row and reuses its key test, so
    // no copyPixel routine is needed here.
    Walk(walk, m_size.x, m_size.y, [&](int x, int y, int u, int v) { CopyRowKeyed(u, v, 1, x, y, mapped, target); });
}

void ContextDescriptor::CopyAreaScaledMasked(int sw, int sh, int dx, int dy, int dw, int dh, int alpha,
                                             const ContextDescriptor* mask, ContextDescriptor* target)
{
    target = PrepareTarget(target);
    // The scaled masked copy is handed entirely to the depth's routine. The mask is passed on as
    // given, null included.
    if (target && m_routines.copyAreaScaledMaskedRaw)
        m_routines.copyAreaScaledMaskedRaw(*this, sw, sh, dx, dy, dw, dh, alpha, mask, *target);
}
}
