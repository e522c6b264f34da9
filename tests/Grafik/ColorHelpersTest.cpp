/*
 * Checks the colour helpers with fixed inputs: expanding 5-5-5 and 5-6-5 words, spreading their
 * fields apart, splitting and scaling packed colours, blending by percent or by an 8-bit weight,
 * and modulating two ARGB colours.
 */
#include "Grafik/ColorHelpers.h"

#include <gtest/gtest.h>

TEST(ColorHelpersTest, Expand)
{
    // The top bit of a 5-5-5 word is ignored. The field value 16 becomes 131, not the 132 that
    // repeating its bits would give.
    EXPECT_EQ(Expand555(0x7FFF), 0xFFFFFFu);
    EXPECT_EQ(Expand555(0xFFFF), 0xFFFFFFu);
    EXPECT_EQ(Expand555(0x0010), 131u);
    EXPECT_EQ(Expand555(0x7C00), 0xFF0000u);
    EXPECT_EQ(Expand565(32 << 5), 129u << 8);
    EXPECT_EQ(Expand565(63 << 5), 255u << 8);
    EXPECT_EQ(Expand565(0xF81F), 0xFF00FFu);
}

TEST(ColorHelpersTest, SpreadKeepsFieldsApart)
{
    // Each 5-bit field lands 10 bits apart with 5 free bits above it, so 31 x 32 = 992 fits below
    // 1024 without carrying. Spread565 drops green's lowest bit.
    EXPECT_EQ(Spread555(0x7FFF), 0x01F07C1Fu);
    EXPECT_EQ(Spread565(0xFFFF), 0x01F07C1Fu);
    EXPECT_EQ(Spread565(0x0020), 0u);
    EXPECT_EQ(Spread565(0x0040), 1u << 10);
    uint32_t sum = Spread555(0x7FFF) * 32 + Spread555(0x7FFF) * 0;
    EXPECT_EQ(sum >> 20 & 0x3FF, 31u * 32);
}

TEST(ColorHelpersTest, SplitAndScale)
{
    int r = 0, g = 0, b = 0;
    SplitColor(0xAB123456, r, g, b);
    EXPECT_EQ(r, 0x12);
    EXPECT_EQ(g, 0x34);
    EXPECT_EQ(b, 0x56);
    EXPECT_EQ(ScaleColorPercent(0x80FF8000, 150), 0x80FFC000u);
    EXPECT_EQ(ScaleColorPercent(0x80FF8000, 0), 0x80000000u);
    EXPECT_EQ(ScaleColorPercent(0x00646464, 50), 0x00323232u);
}

TEST(ColorHelpersTest, Blends)
{
    struct Case
    {
        uint32_t a, b;
        int amount;
        uint32_t percent, alpha;
    };
    // The percent weight goes to b (0 gives a, 100 gives b), while the 8-bit weight goes to a (0
    // gives b, 255 gives a), alpha included. For example, weight 50 gives alpha 255 x 205 / 255 =
    // 0xCD.
    const Case cases[] = {
        {0x00FFFFFF, 0xFFFFFFFF, 50, 0x7FFFFFFF, 0xCDFFFFFF},
        {0x00FFFFFF, 0xFFFFFFFF, 0, 0x00FFFFFF, 0xFFFFFFFF},
        {0x00FFFFFF, 0xFFFFFFFF, 100, 0xFFFFFFFF, 0x9BFFFFFF},
        {0x00000000, 0x00FFFFFF, 128, 0, 0x007F7F7F},
        {0x12345678, 0x12345678, 37, 0x12345678, 0x12345678},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.amount);
        if (c.amount <= 100)
        {
            EXPECT_EQ(BlendColorsPercent(c.a, c.b, c.amount), c.percent);
        }
        EXPECT_EQ(BlendColors(c.a, c.b, uint32_t(c.amount)), c.alpha);
    }
    EXPECT_EQ(BlendColors(0x00FFFFFF, 0x00000000, 128), 0x00808080u);
    EXPECT_EQ(BlendColors(0x00FFFFFF, 0x00000000, 255), 0x00FFFFFFu);
}

TEST(ColorHelpersTest, Modulate)
{
    EXPECT_EQ(ModulateColors(0xFF808080, 0x80808080), 0x80404040u);
    EXPECT_EQ(ModulateColors(0xFF808080, 0xFF808080), 0xFF404040u);
    EXPECT_EQ(ModulateColors(0x12345678, 0xFFFFFFFF), 0x12345678u);
    EXPECT_EQ(ModulateColors(0xFFFFFFFF, 0x12345678), 0x12345678u);
    EXPECT_EQ(ModulateColors(0x00FFFFFF, 0xFF102030), 0x00102030u);
}
