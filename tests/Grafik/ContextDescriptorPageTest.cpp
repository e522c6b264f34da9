/*
 * Checks how ContextDescriptor wraps a GFXPage. The page origin moves the context's buffer start
 * and shrinks its size, and the page clip is shifted by the origin and cut to that size. Origin
 * 0,-60 leaves the context disabled. A second test draws through the context and reads the page
 * back.
 */
#include "ContextFixtures.h"
#include "Grafik/GFXPage.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ContextFixtures;
using QZ::Graphic::GFXPage;

TEST(ContextPageTest, AttachPageAtItsOrigin)
{
    struct Case
    {
        const char* name;
        int originX, originY;
        int clip[4];  // of the page; {-1, -1, -1, -1}: the whole page
        bool disabled;
        int width, height;
        int eClip[4];
        int offsetBytes;
    };
    // Worked case for origin 10,5: the buffer moves 5 rows of 200 bytes plus 10 pixels of 2 bytes,
    // 1020 bytes in all. The size drops to 90x45, and clip 20,10,60,30 shifts to 10,5,50,25.
    const Case cases[] = {
        {"no origin", 0, 0, {5, 6, 70, 40}, false, 100, 50, {5, 6, 70, 40}, 0},
        {"origin 10,0", 10, 0, {0, 0, 99, 49}, false, 90, 50, {0, 0, 89, 49}, 20},
        {"origin 10,5", 10, 5, {20, 10, 60, 30}, false, 90, 45, {10, 5, 50, 25}, 5 * 200 + 20},
        {"above the page", 0, -60, {-1, -1, -1, -1}, true, 100, 50, {0, 0, 99, 49}, 0},
        {"origin beyond the clip", 30, 20, {-1, -1, -1, -1}, false, 70, 30, {0, 0, 69, 29}, 20 * 200 + 60},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> pixels(200 * 50);
        GFXPage page;
        ASSERT_TRUE(page.Init(nullptr, 100, 50, 16));
        page.SetData(pixels.data());
        page.SetClip(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        page.SetOrigin(c.originX, c.originY);
        ContextDescriptor context(page, nullptr);
        EXPECT_EQ(context.IsDisabled(), c.disabled);
        EXPECT_EQ(context.GetDepth(), 16);
        EXPECT_EQ(context.GetFormat(), 4u);
        EXPECT_EQ(context.GetPitch(), 200);
        EXPECT_EQ(context.GetWidth(), c.width);
        EXPECT_EQ(context.GetHeight(), c.height);
        EXPECT_EQ(context.GetClipLeft(), c.eClip[0]);
        EXPECT_EQ(context.GetClipTop(), c.eClip[1]);
        EXPECT_EQ(context.GetClipRight(), c.eClip[2]);
        EXPECT_EQ(context.GetClipBottom(), c.eClip[3]);
        EXPECT_EQ(context.GetBuffer() - pixels.data(), c.offsetBytes);
    }
    ContextDescriptor empty;
    EXPECT_FALSE(empty.AttachPage(nullptr, nullptr));
    EXPECT_TRUE(empty.IsDisabled());
}

TEST(ContextPageTest, PageDrawnThroughTheContext)
{
    std::vector<uint8_t> pixels(8 * 4 * 3);
    GFXPage page;
    ASSERT_TRUE(page.Init(nullptr, 8, 4, 24));
    page.SetData(pixels.data());
    page.SetOrigin(2, 1);
    ContextDescriptor context(page, nullptr);
    ContextDescriptor source;
    ASSERT_TRUE(source.CreateData(16, 16, 5, 0));
    FillRaw(source, 0x010203);
    source.CopyArea(0, 0, 16, 16, 0, 0, &context);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            EXPECT_EQ(page.GetPixel(int(x) - 2, int(y) - 1) != 0, x >= 2 && y >= 1) << x << "," << y;
    EXPECT_EQ(pixels[0], 0);
    // The colour's low byte, 0x03, is the first byte stored; byte 0, outside the context, stays 0.
    EXPECT_EQ(pixels[(1 * 8 + 2) * 3], 0x03);
}
