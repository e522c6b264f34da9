/*
 * Tests the Quarvid renderer's default font and text drawing on a 400 by 100 back buffer. The
 * fixture initializes the renderer on the host's window, takes DefaultFont, and begins a scene and
 * a render pass, so each test body can draw at once. Lit reads the results back, and the tests
 * compare them with TextWidth and LineHeight boxes and with draws that must light nothing.
 */
#include "Core/QuarvidRenderer.h"
#include "ModuleHost.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct TextFixture : ::testing::Test
{
    // An ASSERT failing here ends the test before its body runs, so no body draws with a null font
    // or outside a scene.
    void SetUp() override
    {
        ASSERT_TRUE(renderer.Initialize(400, 100, 32, host.window.Handle(), 0, &host.environment));
        font = renderer.DefaultFont();
        ASSERT_NE(font, nullptr);
        ASSERT_TRUE(renderer.BeginScene());
        ASSERT_TRUE(renderer.StartRenderPass(1, 1));
    }

    // Pixels that are not black, and whether any of them lies outside the box.
    int Lit(int64_t left, int64_t top, int64_t right, int64_t bottom, bool& outside) const
    {
        const Quarvid::Surface& back = renderer.BackBuffer();
        int lit = 0;
        outside = false;
        // The whole buffer is scanned, so a stray pixel anywhere is counted. Only the low 24 bits
        // are tested, so alpha alone never lights a pixel. The box is half-open: x == right or y
        // == bottom is outside.
        for (int y = 0; y < back.height; ++y)
            for (int x = 0; x < back.width; ++x)
                if (back.Row(y)[x] & 0xFFFFFF)
                {
                    ++lit;
                    outside = outside || x < left || x >= right || y < top || y >= bottom;
                }
        return lit;
    }

    ModuleHost host;
    Quarvid::QuarvidRenderer renderer;
    VFont* font = nullptr;
};
}

TEST_F(TextFixture, DefaultFontIsAConsoleFont)
{
    EXPECT_LE(font->LineHeight(0), 14);
    EXPECT_EQ(font->TextWidth("Ag"), 12);
    EXPECT_EQ(font->TextWidth("A\x01\x1F" "g"), 12) << "bytes below 32 take no room";
    EXPECT_EQ(font->TextWidth(" "), 3);
    EXPECT_EQ(font->TextWidth(""), 0);
    EXPECT_EQ(font->TextWidth(nullptr), 0);
    // Every byte from 33 up, except 127 to 160, must draw wider than one pixel.
    for (int c = 33; c < 256; ++c)
    {
        if (c >= 127 && c <= 160)
            continue;
        EXPECT_GT(font->TextWidth(std::string(1, char(c)).c_str()), 1) << c;
    }
}

TEST_F(TextFixture, EveryByteStaysInsideTheTextBox)
{
    std::string text;
    for (int c = 1; c < 256; ++c)
        text += char(c);
    // Two lines, so that the box stays on the 400-pixel render area.
    std::string first = text.substr(0, 127), second = text.substr(127);
    for (const std::string& line : {first, second})
    {
        ASSERT_TRUE(renderer.StartRenderPass(1, 1));
        ASSERT_TRUE(renderer.DrawText(font, 5, 7, line.c_str(), 0xFFFFFFFF, 0.0f));
        bool outside = true;
        // The box runs from (5, 7) to TextWidth and LineHeight past it, and more than 100 pixels
        // must be lit inside it.
        EXPECT_GT(Lit(5, 7, 5 + font->TextWidth(line.c_str()), 7 + font->LineHeight(0), outside), 100);
        EXPECT_FALSE(outside);
    }
    for (float scale : {2.0f, 0.5f, 1.5f})
    {
        ASSERT_TRUE(renderer.StartRenderPass(1, 1));
        ASSERT_TRUE(renderer.DrawTextScaled(font, 3, 4, "Ag\xE9", scale, scale, 0xFFFFFFFF, 0, 0, 0, 0.0f));
        bool outside = true;
        // One pixel of slack per axis covers rounding: a 12-pixel width at scale 1.5 gives
        // int64(18 + 1) = 19.
        EXPECT_GT(Lit(3, 4, 3 + int64_t(font->TextWidth("Ag\xE9") * scale + 1),
                      4 + int64_t(font->LineHeight(0) * scale + 1), outside),
                  0);
        EXPECT_FALSE(outside) << scale;
    }
}

TEST_F(TextFixture, FarAndBadDrawsLeaveThePixelsBlack)
{
    bool outside = false;
    EXPECT_TRUE(renderer.DrawText(font, (int64_t(1) << 31) - 50, 10, "a text too wide to centre", 0xFFFFFFFF, 0.0f));
    EXPECT_TRUE(renderer.DrawText(font, -(int64_t(1) << 40), 10, "far left", 0xFFFFFFFF, 0.0f));
    // Zero, negative, huge, infinite and NaN scales are each refused on either axis.
    for (float scale : {0.0f, -1.0f, 1e30f, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()})
    {
        EXPECT_FALSE(renderer.DrawTextScaled(font, 0, 0, "Ag", scale, 1.0f, 0xFFFFFFFF, 0, 0, 0, 0.0f));
        EXPECT_FALSE(renderer.DrawTextScaled(font, 0, 0, "Ag", 1.0f, scale, 0xFFFFFFFF, 0, 0, 0, 0.0f));
    }
    std::array<VRenderer::QuadCorner, 4> corners{{{0, 0, 0, 0}, {50, 0, 1, 0}, {0, 50, 0, 1},
                                                  {std::numeric_limits<float>::infinity(), 50, 1, 1}}};
    renderer.DrawQuad(corners, 0xFFFFFFFF, 0, 0, 0, 0.0f);
    EXPECT_FALSE(renderer.DrawText(reinterpret_cast<VFont*>(&renderer), 0, 0, "x", 0xFFFFFFFF, 0.0f));
    // An empty box puts every lit pixel outside the box, so a count of 0 means that no draw above
    // lit anything.
    EXPECT_EQ(Lit(0, 0, 0, 0, outside), 0);
}
