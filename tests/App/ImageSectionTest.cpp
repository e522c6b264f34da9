/*
 * Checks how ImageSection turns a pixel rectangle of a texture into normalised texture
 * coordinates. It covers how -1 sizes and a null texture are handled, that the flags are kept, and
 * how each flags value orders the four corner UVs returned by GetCornerUVs.
 */
#include "App/ImageSection.h"

#include <gtest/gtest.h>

namespace
{
struct TestTexture : VTexture
{
    TestTexture(int32_t w, int32_t h)
    {
        format = 7;
        width = w;
        height = h;
    }
};
}

TEST(ImageSectionTest, TextureCoordinates)
{
    TestTexture texture(256, 128);
    // Across, 64/256 = 0.25 and (64 + 64)/256 = 0.5. Down, 32/128 = 0.25 and (32 + 32)/128 = 0.5.
    ImageSection section(&texture, 64, 32, 64, 32, 0);
    EXPECT_FLOAT_EQ(section.left, 0.25f);
    EXPECT_FLOAT_EQ(section.right, 0.5f);
    EXPECT_FLOAT_EQ(section.top, 0.25f);
    EXPECT_FLOAT_EQ(section.bottom, 0.5f);

    // Both sizes at -1 take the whole 256x128 texture, so right and bottom reach 1.
    ImageSection whole(&texture, 0, 0, -1, -1, 4);
    EXPECT_EQ(whole.width, 256);
    EXPECT_EQ(whole.height, 128);
    EXPECT_FLOAT_EQ(whole.right, 1.0f);
    EXPECT_FLOAT_EQ(whole.bottom, 1.0f);
    EXPECT_EQ(whole.flags, 4);

    // With only the width at -1 and a height of 64, the width is expected as 0, while bottom is
    // 64/128 = 0.5.
    ImageSection half(&texture, 0, 0, -1, 64, 0);
    EXPECT_EQ(half.width, 0);
    EXPECT_EQ(half.height, 64);
    EXPECT_FLOAT_EQ(half.bottom, 0.5f);

    // A null texture leaves sizes and coordinates at zero, even with an offset of 5, 6.
    ImageSection none(nullptr, 5, 6, -1, -1, 0);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
    EXPECT_EQ(none.left, 0.0f);
    EXPECT_EQ(none.right, 0.0f);

    ImageSection empty;
    EXPECT_EQ(empty.texture, nullptr);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.bottom, 0.0f);
}

TEST(ImageSectionTest, CornersByFlags)
{
    struct Case
    {
        int32_t flags;
        Vector2 topLeft, topRight, bottomLeft, bottomRight;
    };
    // Each row gives the corner UVs of an 8x8 section covering the whole texture. Flags 16 yields
    // the same corners as 0, and 12 the same as 2.
    const Case cases[] = {
        {0, {0, 0}, {1, 0}, {0, 1}, {1, 1}},  {1, {1, 0}, {1, 1}, {0, 0}, {0, 1}},
        {2, {1, 1}, {0, 1}, {1, 0}, {0, 0}},  {3, {0, 1}, {0, 0}, {1, 1}, {1, 0}},
        {4, {1, 0}, {0, 0}, {1, 1}, {0, 1}},  {5, {0, 0}, {0, 1}, {1, 0}, {1, 1}},
        {8, {0, 1}, {1, 1}, {0, 0}, {1, 0}},  {12, {1, 1}, {0, 1}, {1, 0}, {0, 0}},
        {16, {0, 0}, {1, 0}, {0, 1}, {1, 1}},
    };
    TestTexture texture(8, 8);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        ImageSection section(&texture, 0, 0, 8, 8, c.flags);
        Vector2 tl, tr, bl, br;
        section.GetCornerUVs(tl, tr, bl, br);
        EXPECT_EQ(tl, c.topLeft);
        EXPECT_EQ(tr, c.topRight);
        EXPECT_EQ(bl, c.bottomLeft);
        EXPECT_EQ(br, c.bottomRight);
        // Flags only reorder the corners: left and right stay 0 and 1 for every row.
        EXPECT_EQ(section.left, 0.0f);
        EXPECT_EQ(section.right, 1.0f);
    }
}
