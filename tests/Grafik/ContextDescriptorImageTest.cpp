/*
 * Checks how ContextDescriptor wraps an Image. Attaching an image points the context at the
 * image's own pixel memory and takes the image's depth, pitch, size, palette and colour key, and a
 * sub-rectangle view is clamped to the image. Writes through a view are checked against
 * Image::GetPixel. ToImage and CreateImage are checked to copy context pixels into new Images,
 * with any part outside the context reading 0.
 */
#include "ContextFixtures.h"
#include "Grafik/Image.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ContextFixtures;

TEST(ContextImageTest, AttachImageTakesItsPixels)
{
    ContextDescriptor context;
    EXPECT_FALSE(context.AttachImage(nullptr, nullptr));
    EXPECT_TRUE(context.IsDisabled());

    struct Case
    {
        uint8_t depth;
        uint16_t width;
        uint32_t format;
        int pitch;
    };
    // The pitch is the row rounded up to whole bytes: 10 one-bit pixels need 2 bytes, and 7
    // four-bit pixels take 28 bits, so 4 bytes.
    const Case cases[] = {{1, 10, 12, 2}, {4, 7, 11, 4}, {8, 5, 1, 5}, {15, 5, 3, 10},
                          {16, 5, 4, 10}, {24, 5, 5, 15}, {32, 5, 6, 20}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.depth));
        Image image(c.width, 3, c.depth, 0, 0);
        Palette palette(16);
        palette.SetColor(1, 1, 2, 3);
        ASSERT_TRUE(context.AttachImage(&image, &palette));
        EXPECT_FALSE(context.IsDisabled());
        EXPECT_EQ(context.GetBuffer(), image.GetData());
        EXPECT_EQ(context.GetFormat(), c.format);
        EXPECT_EQ(context.GetDepth(), c.depth);
        EXPECT_EQ(context.GetPitch(), c.pitch);
        EXPECT_EQ(context.GetClipRight(), c.width - 1);
        EXPECT_EQ(context.GetClipBottom(), 2);
        // Only depths up to 8 take the 16-entry palette; deeper contexts report an empty one.
        EXPECT_EQ(context.GetPalette().Count(), c.depth <= 8 ? 16u : 0u);
    }
}

TEST(ContextImageTest, SubRectangleIsCutToTheImage)
{
    struct Case
    {
        int x, y, width, height;
        int eWidth, eHeight;
        int originX, originY;  // image pixel of the context's (0, 0)
    };
    // A width or height of 0 takes the rest of the image, so 8,4 gives 2x2. A start before the
    // image moves to 0 and keeps its size, so -3,-2 gives 4x4 at 0,0. A start past the end gives
    // an empty view at 10,6.
    const Case cases[] = {
        {2, 1, 3, 2, 3, 2, 2, 1},   {0, 0, 0, 0, 10, 6, 0, 0},     {8, 4, 5, 5, 2, 2, 8, 4},
        {8, 4, 0, 0, 2, 2, 8, 4},   {-3, -2, 4, 4, 4, 4, 0, 0},    {20, 9, 4, 4, 0, 0, 10, 6},
        {0, 0, 100000, 100000, 10, 6, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
        Image image(10, 6, 24, 0, 0);
        ContextDescriptor view(image, c.x, c.y, c.width, c.height, nullptr);
        EXPECT_EQ(view.GetWidth(), c.eWidth);
        EXPECT_EQ(view.GetHeight(), c.eHeight);
        // The view keeps the image's pitch of 30 bytes (10 pixels of 3 bytes), whatever its own
        // width.
        EXPECT_EQ(view.GetPitch(), 30);
        EXPECT_EQ(view.GetClipRight(), c.eWidth - 1);
        EXPECT_EQ(view.GetClipBottom(), c.eHeight - 1);
        // Filling the whole view writes exactly its part of the Image.
        ContextDescriptor fill;
        ASSERT_TRUE(fill.CreateData(16, 16, 5, 0));
        FillRaw(fill, 0xABCDEF);
        fill.CopyArea(0, 0, 16, 16, 0, 0, &view);
        for (uint32_t y = 0; y < 6; ++y)
            for (uint32_t x = 0; x < 10; ++x)
            {
                bool inside = int(x) >= c.originX && int(x) < c.originX + c.eWidth && int(y) >= c.originY &&
                              int(y) < c.originY + c.eHeight;
                ASSERT_EQ(image.GetPixel(x, y), inside ? 0xABCDEFu : 0u) << x << "," << y;
            }
    }
}

TEST(ContextImageTest, CompressedImageGivesItsKey)
{
    Image image(4, 2, 24, 0, 0);
    image.SetTransparentColor(0x00FF00);
    image.PutPixel(0, 0, 0x00FF00);
    ASSERT_NE(image.Compress(true), 0u);
    ContextDescriptor context(image, nullptr);
    EXPECT_EQ(context.GetColorKey(), 0x00FF00u);
    ContextDescriptor part(image, 1, 0, 2, 2, nullptr);
    EXPECT_EQ(part.GetColorKey(), 0x00FF00u);
}

TEST(ContextImageTest, ImagesFromTheContext)
{
    ContextDescriptor context;
    ASSERT_TRUE(context.CreateData(5, 3, 5, 16));
    FillPattern(context);
    std::unique_ptr<Image> whole(context.ToImage());
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->GetWidth(), 5);
    EXPECT_EQ(whole->GetDepth(), 24);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 5; ++x)
            EXPECT_EQ(whole->GetPixel(x, y), PatternValue(24, int(x), int(y)));

    // Starting at x -2, the first two pixels lie before the context and read 0, and image x 2
    // holds context x 0.
    std::unique_ptr<Image> part(context.CreateImage(-2, 0, 4, 1));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetPixel(0, 0), 0u);
    EXPECT_EQ(part->GetPixel(1, 0), 0u);
    EXPECT_EQ(part->GetPixel(2, 0), PatternValue(24, 0, 0));
    EXPECT_EQ(part->GetPixel(3, 0), PatternValue(24, 1, 0));

    std::unique_ptr<Image> corner(context.CreateImage(3, 2, 4, 3));
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->GetPixel(0, 0), PatternValue(24, 3, 2));
    EXPECT_EQ(corner->GetPixel(1, 0), PatternValue(24, 4, 2));
    EXPECT_EQ(corner->GetPixel(2, 0), 0u);
    EXPECT_EQ(corner->GetPixel(0, 1), 0u);

    // A request wholly outside the context still yields an all-zero Image, but a context with no
    // data yields null.
    std::unique_ptr<Image> outside(context.CreateImage(10, 10, 2, 2));
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->GetPixel(0, 0), 0u);
    ContextDescriptor empty;
    EXPECT_EQ(empty.CreateImage(0, 0, 2, 2), nullptr);
}
