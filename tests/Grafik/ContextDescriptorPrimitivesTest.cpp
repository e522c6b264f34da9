/*
 * Checks the line, circle, ellipse, box and span primitives by drawing white on a black context
 * and comparing the set of non-zero raw pixels with an expected set. Canvas makes a fresh all-zero
 * 32-bit context, a case draws on it, and Drawn reads every pixel back with GetDirectPixel. The
 * anti-aliased test reads colour values instead, to see how coverage splits between two
 * neighbouring pixels. The span test sweeps HLine over seven formats and many bounds, so that byte
 * and bit edges of packed rows are hit.
 */
#include "ContextFixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using namespace ContextFixtures;

namespace
{
using Points = std::set<std::pair<int, int>>;

// The positions of a 32-bit context that are no longer black.
Points Drawn(const ContextDescriptor& context)
{
    // A set ignores drawing order and pixels drawn twice, so "line reversed" can expect the same
    // set as "line shallow".
    Points points;
    // Any non-zero raw value counts as drawn, which only works because Canvas starts every pixel
    // at zero.
    for (int y = 0; y < context.GetHeight(); ++y)
        for (int x = 0; x < context.GetWidth(); ++x)
            if (context.GetDirectPixel(x, y))
                points.insert({x, y});
    return points;
}

ContextDescriptor Canvas(int width = 16, int height = 16)
{
    ContextDescriptor context;
    // Format 6 is 32 bits deep. Pitch 0 lets CreateData derive the pitch, which is 40 bytes for 10
    // pixels of this format.
    context.CreateData(width, height, 6, 0);
    return context;
}
}

TEST(ContextPrimitivesTest, LinesAndShapes)
{
    struct Case
    {
        const char* name;
        void (*draw)(ContextDescriptor&);
        Points expected;
    };
    // Expected sets hold inclusive endpoints. A radius-1 circle skips its centre while the filled
    // one includes it. A zero width or height draws nothing in both box kinds, and HLine accepts
    // its x bounds in either order.
    const Case cases[] = {
        {"line shallow", [](ContextDescriptor& c) { c.Line(0, 0, 5, 2, 0xFFFFFF); },
         {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {"line reversed", [](ContextDescriptor& c) { c.Line(5, 2, 0, 0, 0xFFFFFF); },
         {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {"diagonal", [](ContextDescriptor& c) { c.Line(0, 0, 3, 3, 0xFFFFFF); }, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"steep", [](ContextDescriptor& c) { c.Line(1, 0, 2, 3, 0xFFFFFF); }, {{1, 0}, {1, 1}, {2, 2}, {2, 3}}},
        {"point", [](ContextDescriptor& c) { c.Line(4, 4, 4, 4, 0xFFFFFF); }, {{4, 4}}},
        {"line from far outside",
         [](ContextDescriptor& c) { c.Line(-200000, 3, 2, 3, 0xFFFFFF); }, {{0, 3}, {1, 3}, {2, 3}}},
        {"circle 1", [](ContextDescriptor& c) { c.Circle(5, 5, 1, 0xFFFFFF); }, {{4, 5}, {6, 5}, {5, 4}, {5, 6}}},
        {"circle 2", [](ContextDescriptor& c) { c.Circle(5, 5, 2, 0xFFFFFF); },
         {{3, 5}, {7, 5}, {4, 4}, {6, 4}, {4, 6}, {6, 6}, {5, 3}, {5, 7}}},
        {"ellipse flat", [](ContextDescriptor& c) { c.Ellipse(5, 5, 2, 0, 0xFFFFFF); },
         {{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}},
        {"ellipse point", [](ContextDescriptor& c) { c.Ellipse(5, 5, 0, 3, 0xFFFFFF); }, {{5, 5}}},
        {"filled circle 1", [](ContextDescriptor& c) { c.FilledCircle(5, 5, 1, 0xFFFFFF); },
         {{4, 5}, {5, 5}, {6, 5}, {5, 4}, {5, 6}}},
        {"box 1x1", [](ContextDescriptor& c) { c.Box(2, 3, 1, 1, 0xFFFFFF); }, {{2, 3}}},
        {"box 3x3", [](ContextDescriptor& c) { c.Box(1, 1, 3, 3, 0xFFFFFF); },
         {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}},
        {"filled box empty", [](ContextDescriptor& c) { c.FilledBox(1, 1, 0, 4, 0xFFFFFF); }, {}},
        {"box empty", [](ContextDescriptor& c) { c.Box(1, 1, 0, 3, 0xFFFFFF); }, {}},
        {"filled box flat", [](ContextDescriptor& c) { c.FilledBox(1, 1, 4, 0, 0xFFFFFF); }, {}},
        {"filled box", [](ContextDescriptor& c) { c.FilledBox(1, 1, 2, 2, 0xFFFFFF); },
         {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
        {"hline swapped", [](ContextDescriptor& c) { c.HLine(4, 2, 0, 0xFFFFFF); }, {{2, 0}, {3, 0}, {4, 0}}},
        {"hline across the clip", [](ContextDescriptor& c) {
             // The clip spans x 3..5. The first span is cut to those columns on row 1, the second
             // lies below the 16-row canvas, and the third lies right of the clip, so only three
             // pixels remain.
             c.SetClipRect(3, 0, 5, 15);
             c.HLine(-10, 100, 1, 0xFFFFFF);
             c.HLine(0, 8, 16, 0xFFFFFF);
             c.HLine(6, 9, 2, 0xFFFFFF);
         },
         {{3, 1}, {4, 1}, {5, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own canvas so no case sees another's pixels.
        ContextDescriptor context = Canvas();
        c.draw(context);
        EXPECT_EQ(Drawn(context), c.expected);
    }
}

TEST(ContextPrimitivesTest, AntiAliasedLineSplitsTheCoverage)
{
    ContextDescriptor context = Canvas();
    context.LineAA(0, 0, 4, 1, 0xFFFFFF);
    // Expected grey for white drawn at a given alpha over black: 255 * alpha >> 8 in each channel,
    // copied into all three bytes by 0x010101; alpha 128 gives 32640 >> 8 = 127, so 0x7F7F7F.
    auto level = [](int alpha) { return uint32_t(255 * alpha >> 8) * 0x010101u; };
    EXPECT_EQ(context.GetPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(context.GetPixel(4, 1), 0xFFFFFFu);
    // The line climbs one row over four columns, so at x = 1 it is a quarter of the way down: row
    // 0 gets 191 and row 1 gets 64, and each pair sums to 255.
    const int alphas[3][2] = {{191, 64}, {127, 128}, {63, 192}};
    for (int x = 1; x <= 3; ++x)
    {
        SCOPED_TRACE(x);
        EXPECT_EQ(context.GetPixel(x, 0), level(alphas[x - 1][0]));
        EXPECT_EQ(context.GetPixel(x, 1), level(alphas[x - 1][1]));
    }
    ContextDescriptor steep = Canvas();
    // Steep and drawn backwards: at y = 1 the line is at x = 0.25, so the split is the same 191
    // and 64, now between columns.
    steep.LineAA(1, 4, 0, 0, 0xFFFFFF);
    EXPECT_EQ(steep.GetPixel(0, 1), level(191));
    EXPECT_EQ(steep.GetPixel(1, 1), level(64));
}

TEST(ContextPrimitivesTest, SpansOverTheDepths)
{
    // By the depth table these formats are 1, 4, 8, 15, 16, 24 and 32 bits. x1 runs 0..18 in steps
    // of 3 and x2 runs up to 20 in steps of 2, so spans start and end at many offsets within a
    // byte.
    for (uint32_t format : {12u, 11u, 1u, 3u, 4u, 5u, 6u})
        for (int x1 = 0; x1 < 19; x1 += 3)
            for (int x2 = x1; x2 < 21; x2 += 2)
            {
                SCOPED_TRACE(testing::Message() << "format " << format << " " << x1 << "-" << x2);
                ContextDescriptor context;
                ASSERT_TRUE(context.CreateData(24, 2, format, 0));
                // The indexed formats need palette entry 1 to be white, so that white maps to a
                // non-zero index.
                if (format == 12u || format == 11u || format == 1u)
                {
                    context.GetPalette().SetColor(0, 0, 0, 0);
                    context.GetPalette().SetColor(1, 255, 255, 255);
                }
                context.HLine(x1, x2, 1, 0xFFFFFF);
                for (int x = 0; x < 24; ++x)
                {
                    // Row 0 must stay zero, which catches a span that spills into the row before.
                    ASSERT_EQ(context.GetDirectPixel(x, 0), 0u);
                    bool inSpan = x >= x1 && x <= x2;
                    // Both ends are inclusive: exactly the pixels x1..x2 of row 1 are set.
                    ASSERT_EQ(context.GetDirectPixel(x, 1) != 0, inSpan) << x;
                }
            }
    ContextDescriptor bits;
    // 32 one-bit pixels make a 4-byte row.
    ASSERT_TRUE(bits.CreateData(32, 1, 12, 0));
    bits.GetPalette().SetColor(1, 255, 255, 255);
    // Pixels 3..28 fully cover pixels 8..23, which are bytes 1 and 2, so those bytes must be whole
    // 0xFF.
    bits.HLine(3, 28, 0, 0xFFFFFF);
    EXPECT_EQ(bits.GetBuffer()[1], 0xFF);
    EXPECT_EQ(bits.GetBuffer()[2], 0xFF);
    // Drawing black over the row must clear byte 1 again.
    bits.HLine(0, 31, 0, 0x000000);
    EXPECT_EQ(bits.GetBuffer()[1], 0x00);
}
