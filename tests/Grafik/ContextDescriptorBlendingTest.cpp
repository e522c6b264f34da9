/*
 * Checks ContextDescriptor's blending paths against fixed expected values: BlendPixel on colour
 * values, the raw per-pixel routine from GetRoutines, and the area forms CopyAreaAlpha,
 * CopyAreaKeyedAlpha, CopyAreaMasked, FillThroughMask and FillRectAlpha. Each case builds small
 * contexts with CreateData and seeds pixels with PutPixel, PutDirectPixel or FillRaw. It then runs
 * one operation and reads back raw or colour values. Formats 3, 4, 5 and 6 are the formats that
 * 15-, 16-, 24- and 32-bit Images attach as in the image tests. The last test checks the area copy
 * pixel by pixel against the pixel routine.
 */
#include "ContextFixtures.h"

#include <gtest/gtest.h>

using namespace ContextFixtures;

TEST(ContextBlendingTest, BlendPixelValuesOverTheDepths)
{
    struct Case
    {
        uint32_t format;
        uint32_t under, color;
        int alpha;
        uint32_t expected;  // read back with GetPixel
    };
    // In formats 3 and 4, a 5-bit field at 128 goes from 31 to 15 (15.5 rounded down) and reads
    // back as 0x7B, and the 6-bit green goes from 63 to 31 and reads back as 0x7D. At alpha 1
    // these fields keep 31 and 63. Alpha 255 or more gives the colour exactly, and 0 or less keeps
    // the pixel under it. The last case traces as 0x20 - 32x64/256 = 0x18, 0x40 - 16 = 0x30 and
    // 0x60 - 24 = 0x48.
    const Case cases[] = {
        // White on black at 128: 255 x 128 / 256 rounded down.
        {5, 0x000000, 0xFFFFFF, 128, 0x7F7F7F},
        {6, 0x000000, 0xFFFFFF, 128, 0x7F7F7F},
        {3, 0x000000, 0xFFFFFF, 128, 0x7B7B7B},
        {4, 0x000000, 0xFFFFFF, 128, 0x7B7D7B},
        // Black on white at 1: the negative step rounds down.
        {5, 0xFFFFFF, 0x000000, 1, 0xFEFEFE},
        {6, 0xFFFFFF, 0x000000, 1, 0xFEFEFE},
        {3, 0xFFFFFF, 0x000000, 1, 0xFFFFFF},
        {4, 0xFFFFFF, 0x000000, 1, 0xFFFFFF},
        {5, 0x102030, 0xA0B0C0, 255, 0xA0B0C0},
        {6, 0x102030, 0xA0B0C0, 300, 0xA0B0C0},
        {5, 0x102030, 0xA0B0C0, 0, 0x102030},
        {6, 0x102030, 0xA0B0C0, -5, 0x102030},
        {5, 0x204060, 0x000000, 64, 0x183048},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " alpha " << c.alpha);
        ContextDescriptor context;
        // The context is 2x2 so that (1,1) lies outside the clip set below, which with inclusive
        // bounds covers only (0,0).
        ASSERT_TRUE(context.CreateData(2, 2, c.format, 0));
        context.PutPixel(1, 1, c.under);
        context.BlendPixel(1, 1, c.color, c.alpha);
        EXPECT_EQ(context.GetPixel(1, 1) & 0xFFFFFF, c.expected);
        // Outside the clip rectangle nothing changes, even at 255.
        context.SetClipRect(0, 0, 0, 0);
        uint32_t raw = context.GetDirectPixel(1, 1);
        context.BlendPixel(1, 1, 0x123456, 255);
        EXPECT_EQ(context.GetDirectPixel(1, 1), raw);
    }
}

TEST(ContextBlendingTest, BlendPixelRawOverTheDepths)
{
    struct Case
    {
        uint32_t format;
        uint32_t target, source;
        int alpha;
        uint32_t expected;  // raw
    };
    // Unlike BlendPixel, the raw routine turns 0x00 into 0x80 at 128 in format 5. Format 6 keeps
    // the target's fourth byte 0xAB and ignores the source's 0x12. The format 3 result at 128 has
    // no 0x8000 bit. Blending a pixel with an equal one at 77 leaves it unchanged.
    const Case cases[] = {
        {3, 0x8000, 0x7FFF, 128, 15u << 10 | 15u << 5 | 15u},
        {3, 0x7FFF, 0x0000, 255, 0x0000},
        {3, 0x7FFF, 0x0000, 0, 0x7FFF},
        {4, 0x0000, 0xFFFF, 128, 15u << 11 | 31u << 5 | 15u},
        {4, 0x0000, 0xFFFF, 255, 0xFFFF},
        {5, 0x000000, 0xFFFFFF, 128, 0x808080},
        {5, 0x102030, 0x102030, 77, 0x102030},
        {6, 0xAB000000, 0x12FFFFFF, 128, 0xAB808080},
        {6, 0xAB000000, 0x12FFFFFF, 255, 0xABFFFFFF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " alpha " << c.alpha);
        ContextDescriptor target, source;
        ASSERT_TRUE(target.CreateData(1, 1, c.format, 0));
        ASSERT_TRUE(source.CreateData(1, 1, c.format, 0));
        target.PutDirectPixel(0, 0, c.target);
        source.PutDirectPixel(0, 0, c.source);
        ASSERT_NE(target.GetRoutines().blendPixelRaw, nullptr);
        // The routine takes raw pixel addresses, here each buffer's first pixel, and blends source
        // into target in place.
        target.GetRoutines().blendPixelRaw(target.GetBuffer(), source.GetBuffer(), c.alpha);
        EXPECT_EQ(target.GetDirectPixel(0, 0), c.expected);
        // The area form gives the same pixel.
        target.PutDirectPixel(0, 0, c.target);
        if (c.alpha)
        {
            source.CopyAreaAlpha(0, 0, 1, 1, 0, 0, c.alpha, &target);
            EXPECT_EQ(target.GetDirectPixel(0, 0), c.expected);
        }
    }
    // Format 1, the palette format used at depth 8 below, has no raw blend routine, so the pointer
    // must be checked before it is called.
    ContextDescriptor indexed;
    ASSERT_TRUE(indexed.CreateData(1, 1, 1, 0));
    EXPECT_EQ(indexed.GetRoutines().blendPixelRaw, nullptr);
}

TEST(ContextBlendingTest, CopyAreaAlphaClipsAndConverts)
{
    ContextDescriptor source, target;
    ASSERT_TRUE(source.CreateData(4, 4, 7, 0));
    ASSERT_TRUE(target.CreateData(4, 4, 4, 0));
    FillRaw(source, 0x80FFFFFF);
    target.SetClipRect(1, 1, 2, 2);
    source.CopyAreaAlpha(-1, -1, 4, 4, 0, 0, 255, &target);
    // The call leaves the source in the target's format 4.
    EXPECT_EQ(source.GetFormat(), 4u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.GetDirectPixel(x, y), x >= 1 && x <= 2 && y >= 1 && y <= 2 ? 0xFFFFu : 0u)
                << x << "," << y;
}

TEST(ContextBlendingTest, GenericAlphaCopyAtDepthEight)
{
    ContextDescriptor source, target;
    ASSERT_TRUE(source.CreateData(2, 1, 1, 0));
    ASSERT_TRUE(target.CreateData(2, 1, 1, 0));
    for (ContextDescriptor* c : {&source, &target})
    {
        c->GetPalette().SetColor(1, 255, 255, 255);
        c->GetPalette().SetColor(2, 127, 127, 127);
    }
    FillRaw(source, 1);
    // White at 128 is stored as index 2, the grey entry set to 127; at 255 index 1 is copied as
    // is.
    source.CopyAreaAlpha(0, 0, 1, 1, 0, 0, 128, &target);
    EXPECT_EQ(target.GetDirectPixel(0, 0), 2u);
    source.CopyAreaAlpha(1, 0, 1, 1, 1, 0, 255, &target);
    EXPECT_EQ(target.GetDirectPixel(1, 0), 1u);
}

TEST(ContextBlendingTest, KeyedAlphaOverTheDepths)
{
    struct Case
    {
        uint32_t format;
        int alpha;
        uint32_t expected;  // raw: source 0xFFFFFF-ish onto black
    };
    // Format 6 takes alpha in 32nds, clamped to 0..32: at 16, 255x16/32 = 127.5 is stored as 0x7F,
    // and the target's fourth byte 0xAB stays. The other formats take 256ths, as the raw blend
    // does.
    const Case cases[] = {
        {6, 16, 0xAB7F7F7F},  // 32nds: half and half
        {6, 32, 0xABFFFFFF},
        {6, 1000, 0xABFFFFFF},  // kept to 32
        {6, -7, 0xAB000000},
        {5, 128, 0x808080},
        {5, 255, 0xFFFFFF},
        {4, 255, 0xFFFF},
        {4, 128, 15u << 11 | 31u << 5 | 15u},
        {3, 128, 15u << 10 | 15u << 5 | 15u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " alpha " << c.alpha);
        ContextDescriptor source, target;
        ASSERT_TRUE(source.CreateData(2, 1, c.format, 0));
        ASSERT_TRUE(target.CreateData(2, 1, c.format, 0));
        source.PutPixel(0, 0, 0xFFFFFF);
        source.PutPixel(1, 0, 0x00FF00);
        target.PutDirectPixel(0, 0, c.format == 6 ? 0xAB000000 : 0);
        target.PutDirectPixel(1, 0, 0x1234);
        // Source pixel 1 holds the key colour 0x00FF00, given in the same form it was written with
        // PutPixel. That pixel is skipped, so target pixel 1 keeps 0x1234 in every format.
        source.CopyAreaKeyedAlpha(0, 0, 2, 1, 0, 0, c.alpha, 0x00FF00, &target);
        EXPECT_EQ(target.GetDirectPixel(0, 0), c.expected);
        EXPECT_EQ(target.GetDirectPixel(1, 0), 0x1234u);
    }
}

TEST(ContextBlendingTest, MaskedCopies)
{
    ContextDescriptor source, target, mask, wrongSize;
    ASSERT_TRUE(source.CreateData(3, 1, 5, 0));
    ASSERT_TRUE(target.CreateData(3, 1, 5, 0));
    ASSERT_TRUE(mask.CreateData(3, 1, 8, 0));
    ASSERT_TRUE(wrongSize.CreateData(2, 1, 8, 0));
    FillRaw(source, 0xFFFFFF);
    mask.PutDirectPixel(0, 0, 0);
    mask.PutDirectPixel(1, 0, 255);
    mask.PutDirectPixel(2, 0, 128);
    FillRaw(wrongSize, 255);
    // A mask smaller than the area writes nothing, even where every mask value is 255.
    source.CopyAreaMasked(0, 0, 3, 1, 0, 0, 255, &wrongSize, &target);
    EXPECT_EQ(target.GetDirectPixel(1, 0), 0u);
    source.CopyAreaMasked(0, 0, 3, 1, 0, 0, 255, &mask, &target);
    EXPECT_EQ(target.GetDirectPixel(0, 0), 0u);
    EXPECT_EQ(target.GetDirectPixel(1, 0), 0xFFFFFFu);
    EXPECT_EQ(target.GetDirectPixel(2, 0), 0x808080u);

    // At depth 16 the fields are widened, blended and narrowed.
    ContextDescriptor s16, t16;
    ASSERT_TRUE(s16.CreateData(3, 1, 4, 0));
    ASSERT_TRUE(t16.CreateData(3, 1, 4, 0));
    FillRaw(s16, 0xFFFF);
    s16.CopyAreaMasked(0, 0, 3, 1, 0, 0, 255, &mask, &t16);
    EXPECT_EQ(t16.GetDirectPixel(0, 0), 0u);
    EXPECT_EQ(t16.GetDirectPixel(1, 0), 0xFFFFu);
    // Each 5-bit 31 and 6-bit 63 becomes 0xFF, blends to 0x80 at mask 128, and ends as 16 and 32.
    EXPECT_EQ(t16.GetDirectPixel(2, 0), 16u << 11 | 32u << 5 | 16u);

    // The tinted form writes the tinted colour with an alpha byte of its own.
    ContextDescriptor t32;
    ASSERT_TRUE(t32.CreateData(3, 1, 6, 0));
    ContextDescriptor s32;
    ASSERT_TRUE(s32.CreateData(3, 1, 6, 0));
    FillRaw(s32, 0xFFFFFFFF);
    // Where the mask is nonzero, the tint 0xFF808080 is written without blending its colour. Mask
    // 128 scales only its fourth byte, from 0xFF to 0x80, and mask 0 leaves the pixel at 0.
    s32.CopyAreaMasked(0, 0, 3, 1, 0, 0, 255, 0xFF808080, &mask, &t32);
    EXPECT_EQ(t32.GetDirectPixel(0, 0), 0u);
    EXPECT_EQ(t32.GetDirectPixel(1, 0), 0xFF808080u);
    EXPECT_EQ(t32.GetDirectPixel(2, 0), 0x80808080u);
}

TEST(ContextBlendingTest, FillThroughMaskAndFillRectAlpha)
{
    ContextDescriptor mask, target;
    ASSERT_TRUE(mask.CreateData(2, 1, 8, 0));
    ASSERT_TRUE(target.CreateData(2, 1, 6, 0));
    mask.PutDirectPixel(0, 0, 255);
    FillRaw(target, 0xAB000000);
    // Only mask pixel 0 is set to 255, so only target pixel 0 takes the colour, and it keeps its
    // fourth byte 0xAB.
    mask.FillThroughMask(0, 0, 2, 1, 0, 0, 0x123456, &target);
    EXPECT_EQ(target.GetDirectPixel(0, 0), 0xAB123456u);
    EXPECT_EQ(target.GetDirectPixel(1, 0), 0xAB000000u);

    ContextDescriptor c24;
    ASSERT_TRUE(c24.CreateData(4, 4, 5, 0));
    c24.FillRectAlpha(0, 0, 4, 4, 0xFFFFFF, 255);
    EXPECT_EQ(c24.GetDirectPixel(1, 1), 0u);

    ContextDescriptor c16;
    ASSERT_TRUE(c16.CreateData(4, 4, 4, 0));
    c16.SetClipRect(1, 1, 2, 3);
    // The rectangle reaches past the context on every side, yet only the inclusive clip x 1..2, y
    // 1..3 is filled; 0xFF0000 arrives as 0xF800.
    c16.FillRectAlpha(-5, 0, 100, 100, 0xFF0000, 255);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(c16.GetDirectPixel(x, y), x >= 1 && x <= 2 && y >= 1 ? 0xF800u : 0u) << x << "," << y;
    // Blue at 128 over that red: red 31 - 31x128/256 and blue 31x128/256 are both 15.5, and both
    // round down to 15.
    c16.FillRectAlpha(1, 1, 1, 1, 0x0000FF, 128);
    EXPECT_EQ(c16.GetDirectPixel(1, 1), 15u << 11 | 15u);
}

// Wide rows take a vector path and their last pixels the pixel routine: every
// pixel must equal the pixel blend, at every alpha, with the target's fourth
// byte kept.
TEST(ContextBlendingTest, AlphaCopiesOfWideRowsMatchThePixelBlend)
{
    for (uint32_t format : {3u, 4u, 6u})
    {
        ContextDescriptor source, target, expected;
        ASSERT_TRUE(source.CreateData(13, 3, format, 0));
        ASSERT_TRUE(target.CreateData(13, 3, format, 0));
        ASSERT_TRUE(expected.CreateData(13, 3, format, 0));
        // Alpha runs 1, 2, 3, 4, then every seventh value up to 249, so both ends of the range are
        // covered without all 255 steps.
        for (int alpha = 1; alpha <= 255; alpha += alpha < 4 ? 1 : 7)
        {
            SCOPED_TRACE(testing::Message() << "format " << format << " alpha " << alpha);
            uint32_t seed = uint32_t(alpha) * 2654435761u;
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 13; ++x)
                {
                    seed = seed * 1103515245u + 12345u;
                    source.PutDirectPixel(x, y, seed >> 3);
                    seed = seed * 1103515245u + 12345u;
                    // Format 3 targets are masked to 15 bits, which keeps the top bit clear.
                    uint32_t under = format == 3 ? (seed >> 7) & 0x7FFF : seed >> 5;
                    target.PutDirectPixel(x, y, under);
                    expected.PutDirectPixel(x, y, under);
                }
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 13; ++x)
                    expected.GetRoutines().blendPixelRaw(expected.PixelAddress(x, y), source.PixelAddress(x, y), alpha);
            source.CopyAreaAlpha(0, 0, 13, 3, 0, 0, alpha, &target);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 13; ++x)
                    ASSERT_EQ(target.GetDirectPixel(x, y), expected.GetDirectPixel(x, y)) << x << "," << y;
        }
    }
}
