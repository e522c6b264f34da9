/*
 * Checks the rotated and scaled copy routines by drawing a 10x6 32-bit pattern into a 100x80
 * target prefilled with Blank. Each target pixel is compared either with PatternValue of the
 * source pixel expected to land there or with Blank. Rotated copies take a target centre, an angle
 * in degrees and an x and y scale. Scaled copies take a source size and a target rectangle. A 2x2
 * source with known colours checks the keyed, alpha, masked, tinted and additive variants. Further
 * tests check masked alpha on a 0..32 scale and that the 1- and 4-bit formats draw nothing.
 */
#include "ContextFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ContextFixtures;

namespace
{
// Marker value in untouched target pixels, so a pixel the copy missed can be told from one it
// drew.
constexpr uint32_t Blank = 0x00ABCDEF;

ContextDescriptor Source10x6()
{
    ContextDescriptor source;
    source.CreateData(10, 6, 6, 0);
    FillPattern(source);
    return source;
}

ContextDescriptor Target(uint32_t format = 6)
{
    ContextDescriptor target;
    target.CreateData(100, 80, format, 0);
    FillRaw(target, Blank);
    return target;
}
}

TEST(ContextScalingTest, RotatedAtAngleZeroCopiesCentred)
{
    ContextDescriptor source = Source10x6();
    ContextDescriptor target = Target();
    // Angle 0 and scale 1 centre the 10x6 source on (50, 40): x 50 - 5 = 45 to 54 and y 40 - 3 =
    // 37 to 42, which are the bounds checked below.
    source.CopyAreaRotated(50, 40, 0.0f, 1.0f, 1.0f, &target);
    for (int y = 30; y < 50; ++y)
        for (int x = 40; x < 60; ++x)
        {
            bool inside = x >= 45 && x <= 54 && y >= 37 && y <= 42;
            ASSERT_EQ(target.GetDirectPixel(x, y), inside ? PatternValue(32, x - 45, y - 37) : Blank)
                << x << "," << y;
        }
}

TEST(ContextScalingTest, RotatedByNinetyDegrees)
{
    ContextDescriptor source = Source10x6();
    ContextDescriptor target = Target();
    source.CopyAreaRotated(50, 40, 90.0f, 1.0f, 1.0f, &target);
    for (int y = 30; y < 50; ++y)
        for (int x = 40; x < 60; ++x)
        {
            // At 90 degrees the footprint is 6 wide and 10 tall around the same centre: x 47..52
            // and y 36..45. Target (x, y) shows source (45 - y, x - 47); for example target (52,
            // 36) shows source (9, 5).
            bool inside = x >= 47 && x <= 52 && y >= 36 && y <= 45;
            ASSERT_EQ(target.GetDirectPixel(x, y), inside ? PatternValue(32, 45 - y, x - 47) : Blank)
                << x << "," << y;
        }
    // The source's top-left pixel lands at the bottom left.
    EXPECT_EQ(target.GetDirectPixel(47, 45), PatternValue(32, 0, 0));
}

TEST(ContextScalingTest, RotatedScaleDoublesAndHalves)
{
    ContextDescriptor source = Source10x6();
    ContextDescriptor doubled = Target();
    // Scale 2 makes a 20x12 footprint centred on (50, 40), from (40, 34) to (59, 45). Each source
    // pixel (j, i) fills the 2x2 block starting at (40 + 2j, 34 + 2i), and both opposite corners
    // of that block are checked.
    source.CopyAreaRotated(50, 40, 0.0f, 2.0f, 2.0f, &doubled);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 6; ++i)
        {
            int x = 40 + 2 * j, y = 34 + 2 * i;
            ASSERT_EQ(doubled.GetDirectPixel(x, y), PatternValue(32, j, i)) << j << "," << i;
            ASSERT_EQ(doubled.GetDirectPixel(x + 1, y + 1), PatternValue(32, j, i)) << j << "," << i;
        }
    ContextDescriptor halved = Target();
    source.CopyAreaRotated(50, 40, 0.0f, 0.5f, 0.5f, &halved);
    // Every second source pixel: target (50 + k, 40 + l) shows (5 + 2k, 3 + 2l).
    EXPECT_EQ(halved.GetDirectPixel(48, 39), PatternValue(32, 1, 1));
    // (49, 40) is k = -1, l = 0, so source (3, 3). (52, 41) is k = 2, l = 1, the last source pixel
    // (9, 5).
    EXPECT_EQ(halved.GetDirectPixel(49, 40), PatternValue(32, 3, 3));
    EXPECT_EQ(halved.GetDirectPixel(52, 41), PatternValue(32, 9, 5));
    // k = -3 would need source x -1, and k = 3 source x 11; both are outside the source, so these
    // stay Blank.
    EXPECT_EQ(halved.GetDirectPixel(47, 39), Blank);
    EXPECT_EQ(halved.GetDirectPixel(53, 40), Blank);

    // Scales and angles that cannot be drawn leave the target alone.
    ContextDescriptor none = Target();
    // A zero x scale, a NaN y scale and an infinite angle are each tried on the same target.
    source.CopyAreaRotated(50, 40, 0.0f, 0.0f, 1.0f, &none);
    source.CopyAreaRotated(50, 40, 0.0f, 1.0f, std::nanf(""), &none);
    source.CopyAreaRotated(50, 40, std::numeric_limits<float>::infinity(), 1.0f, 1.0f, &none);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(none.GetDirectPixel(x, y), Blank) << x << "," << y;
    // A huge scale fills the target with the centre pixel.
    source.CopyAreaRotated(50, 40, 0.0f, 1e30f, 1e30f, &none);
    // (5, 3) is the centre pixel of the 10x6 source.
    EXPECT_EQ(none.GetDirectPixel(0, 0), PatternValue(32, 5, 3));
    EXPECT_EQ(none.GetDirectPixel(99, 79), PatternValue(32, 5, 3));
}

TEST(ContextScalingTest, RotatedVariants)
{
    ContextDescriptor source;
    ASSERT_TRUE(source.CreateData(2, 2, 6, 0));
    source.PutDirectPixel(0, 0, 0x00FF0000);
    source.PutDirectPixel(1, 0, 0x00000000);
    source.PutDirectPixel(0, 1, 0x00402010);
    source.PutDirectPixel(1, 1, 0x00FFFFFF);
    ContextDescriptor mask;
    // Format 8 is an 8-bit mask. Only (0, 0) at 255 and (1, 1) at 128 are set, so the two other
    // pixels have mask 0.
    ASSERT_TRUE(mask.CreateData(2, 2, 8, 0));
    mask.PutDirectPixel(0, 0, 255);
    mask.PutDirectPixel(1, 1, 128);

    // Angle 0 around (1, 1) puts source (0, 0) at target (0, 0).
    ContextDescriptor keyed = Target();
    // The key 0x000000 matches source (1, 0), so that pixel is skipped and its target keeps Blank.
    source.CopyAreaRotatedKeyed(1, 1, 0.0f, 1.0f, 1.0f, 0x000000, &keyed);
    EXPECT_EQ(keyed.GetDirectPixel(0, 0), 0x00FF0000u);
    EXPECT_EQ(keyed.GetDirectPixel(1, 0), Blank);
    EXPECT_EQ(keyed.GetDirectPixel(1, 1), 0x00FFFFFFu);

    ContextDescriptor alpha = Target();
    FillRaw(alpha, 0);
    // White at alpha 128 over black reads back as 0x80 per channel in this copy.
    source.CopyAreaRotatedAlpha(1, 1, 0.0f, 1.0f, 1.0f, 128, &alpha);
    EXPECT_EQ(alpha.GetDirectPixel(1, 1), 0x00808080u);

    ContextDescriptor masked = Target();
    FillRaw(masked, 0);
    // Mask 255 copies fully, mask 0 leaves the black target, and mask 128 gives 0x7F per channel
    // from white.
    source.CopyAreaRotatedMasked(1, 1, 0.0f, 1.0f, 1.0f, 255, &mask, &masked);
    EXPECT_EQ(masked.GetDirectPixel(0, 0), 0x00FF0000u);
    EXPECT_EQ(masked.GetDirectPixel(0, 1), 0u);
    EXPECT_EQ(masked.GetDirectPixel(1, 1), 0x007F7F7Fu);
    ContextDescriptor nothing = Target();
    // Alpha 0 draws nothing, even where the mask is full.
    source.CopyAreaRotatedMasked(1, 1, 0.0f, 1.0f, 1.0f, 0, &mask, &nothing);
    EXPECT_EQ(nothing.GetDirectPixel(0, 0), Blank);

    ContextDescriptor tinted = Target();
    FillRaw(tinted, 0);
    // Tint 0x808080 halves each channel, so red 0xFF becomes 0x80; only the low 24 bits are
    // compared.
    source.CopyAreaRotatedMasked(1, 1, 0.0f, 1.0f, 1.0f, 255, 0xFF808080, &mask, &tinted);
    EXPECT_EQ(tinted.GetDirectPixel(0, 0) & 0xFFFFFF, 0x800000u);

    ContextDescriptor added = Target();
    FillRaw(added, 0x00101010);
    // The source is added channel by channel with saturation: 0xFF0000 + 0x101010 clamps red at
    // 0xFF, giving 0xFF1010, and 0x402010 + 0x101010 gives 0x503020. Source (1, 1) is white and
    // matches the 0xFFFFFF key, so that target pixel stays 0x101010.
    source.CopyAreaRotatedAdditive(1, 1, 0.0f, 1.0f, 1.0f, 0xFFFFFF, &added);
    EXPECT_EQ(added.GetDirectPixel(0, 0), 0x00FF1010u);
    EXPECT_EQ(added.GetDirectPixel(0, 1), 0x00503020u);
    EXPECT_EQ(added.GetDirectPixel(1, 1), 0x00101010u);
    // Tinted by 0x80, 0x402010 becomes 0x201008. Added to the 0x503020 already there, it gives
    // 0x704028.
    source.CopyAreaRotatedAdditive(1, 1, 0.0f, 1.0f, 1.0f, 0xFFFFFF, 0xFF808080, &added);
    EXPECT_EQ(added.GetDirectPixel(0, 1), 0x00704028u);
}

TEST(ContextScalingTest, ScaledCopies)
{
    ContextDescriptor source = Source10x6();
    ContextDescriptor same = Target();
    // Source size equals target size, so this is a 1:1 copy of the source's top-left 4x3 into (5,
    // 6)..(8, 8); the pixels just past it stay Blank.
    source.CopyAreaScaled(4, 3, 5, 6, 4, 3, &same);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(same.GetDirectPixel(5 + j, 6 + i), PatternValue(32, j, i));
    EXPECT_EQ(same.GetDirectPixel(9, 6), Blank);
    EXPECT_EQ(same.GetDirectPixel(5, 9), Blank);

    ContextDescriptor wide = Target();
    // Doubling the width shows each source column twice, so target x shows source x / 2.
    source.CopyAreaScaled(4, 3, 0, 0, 8, 3, &wide);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(wide.GetDirectPixel(x, 0), PatternValue(32, x / 2, 0)) << x;

    // Three columns left of the clip: the first drawn column is source 3 x stepX >> 16.
    ContextDescriptor clipped = Target();
    clipped.SetClipRect(10, 0, 99, 79);
    // The step is 4/8 in 16.16 fixed point, 0x8000. The clip cuts target columns 7..9, so column
    // 10 shows source 3 * 0x8000 >> 16 = 1. Column 14, the eighth and last, shows 7 * 0x8000 >> 16
    // = 3, and column 15 is past the rectangle.
    source.CopyAreaScaled(4, 3, 7, 0, 8, 3, &clipped);
    EXPECT_EQ(clipped.GetDirectPixel(9, 0), Blank);
    EXPECT_EQ(clipped.GetDirectPixel(10, 0), PatternValue(32, 1, 0));
    EXPECT_EQ(clipped.GetDirectPixel(14, 0), PatternValue(32, 3, 0));
    EXPECT_EQ(clipped.GetDirectPixel(15, 0), Blank);

    ContextDescriptor keyed = Target();
    // The key equals source (1, 0), so only (0, 0) is drawn.
    source.CopyAreaScaledKeyed(2, 1, 0, 0, 2, 1, PatternValue(32, 1, 0), &keyed);
    EXPECT_EQ(keyed.GetDirectPixel(0, 0), PatternValue(32, 0, 0));

    ContextDescriptor empty = Target();
    // A zero source width and a zero target width each draw nothing.
    source.CopyAreaScaled(0, 3, 0, 0, 4, 4, &empty);
    source.CopyAreaScaled(3, 3, 0, 0, 0, 4, &empty);
    EXPECT_EQ(empty.GetDirectPixel(0, 0), Blank);
}

TEST(ContextScalingTest, ScaledMaskedInThirtySeconds)
{
    // Formats 15, 24 and 32 bits deep. Alpha runs on a scale of 32, so 16 is half strength.
    for (uint32_t format : {3u, 5u, 6u})
    {
        SCOPED_TRACE(format);
        ContextDescriptor source, target, mask;
        ASSERT_TRUE(source.CreateData(2, 1, format, 0));
        ASSERT_TRUE(target.CreateData(2, 1, format, 0));
        ASSERT_TRUE(mask.CreateData(2, 1, 8, 0));
        source.PutPixel(0, 0, 0xFFFFFF);
        source.PutPixel(1, 0, 0xFFFFFF);
        mask.PutDirectPixel(0, 0, 255);
        source.CopyAreaScaledMasked(2, 1, 0, 0, 2, 1, 16, &mask, &target);
        // At depth 15, half of 31 in each 5-bit field is 15, compared as a raw value. The other
        // depths compare the colour 0x7F7F7F.
        uint32_t half = format == 3u ? 0x7BDEu /* 15 in each field, read back */ : 0x7F7F7Fu;
        EXPECT_EQ(format == 3u ? target.GetDirectPixel(0, 0) : target.GetPixel(0, 0),
                  format == 3u ? (15u << 10 | 15u << 5 | 15u) : half);
        // Mask 0 at (1, 0) leaves that pixel black.
        EXPECT_EQ(target.GetDirectPixel(1, 0), 0u);
        // Alpha beyond 32 counts as 32.
        source.CopyAreaScaledMasked(2, 1, 0, 0, 2, 1, 1000, &mask, &target);
        EXPECT_EQ(target.GetPixel(0, 0), 0xFFFFFFu);
    }
    ContextDescriptor s16, t16, mask;
    ASSERT_TRUE(s16.CreateData(2, 1, 4, 0));
    ASSERT_TRUE(t16.CreateData(2, 1, 4, 0));
    ASSERT_TRUE(mask.CreateData(2, 1, 8, 0));
    FillRaw(mask, 255);
    FillRaw(s16, 0xFFFF);
    s16.CopyAreaScaledMasked(2, 1, 0, 0, 2, 1, 32, &mask, &t16);
    EXPECT_EQ(t16.GetDirectPixel(0, 0), 0u);
}

TEST(ContextScalingTest, SubByteDepthsDrawNothing)
{
    // Formats 12 and 11 are the 1-bit and 4-bit depths. Rotated and scaled copies between them
    // must leave every byte of the target zero.
    for (uint32_t format : {12u, 11u})
    {
        SCOPED_TRACE(format);
        ContextDescriptor source, target;
        ASSERT_TRUE(source.CreateData(8, 8, format, 0));
        ASSERT_TRUE(target.CreateData(8, 8, format, 0));
        FillRaw(source, 1);
        source.CopyAreaRotated(4, 4, 0.0f, 1.0f, 1.0f, &target);
        source.CopyAreaScaled(8, 8, 0, 0, 8, 8, &target);
        for (size_t i = 0; i < target.GetDataSize(); ++i)
            EXPECT_EQ(target.GetBuffer()[i], 0);
    }
}
