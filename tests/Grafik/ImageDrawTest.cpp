/*
 * Checks how Image draws onto and grabs from a GFXPage whose pixels live in a test-owned vector,
 * by reading the page back pixel by pixel after each call. Page fills 16-bit pages with Background
 * so that any pixel still holding it was left alone, and Expected gives the reference result for
 * transparent, clipped drawing. The tests cover run-list drawing clipped on each side, mirroring,
 * depth conversion of the image, alpha blending and masks, row-wise scaling with odd phases and
 * factors, and places near the ends of the int range. PutImage can change the image itself, as the
 * depth test shows, so some tests draw from a fresh copy.
 */
#include "Grafik/GFXPage.h"
#include "Grafik/Image.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

using QZ::Graphic::GFXPage;

namespace
{
// Fill for 16-bit test pages; a page pixel still equal to it was never written.
constexpr uint32_t Background = 0x1234;
// Transparent colour given to each 16-bit image built here; Expected turns it into Background.
constexpr uint32_t Key = 0x7C1F;

struct Page
{
    // Init runs with no data first so that GetPitch is known; the vector is then sized as pitch
    // times height and handed to the page. Pages of other depths are cleared to 0, not Background.
    Page(uint32_t width, uint32_t height, uint8_t depth)
    {
        page.Init(nullptr, width, height, depth);
        pixels.assign(size_t(page.GetPitch()) * height, 0);
        page.SetData(pixels.data());
        page.FilledBox(0, 0, int(width) - 1, int(height) - 1, depth == 16 ? Background : 0);
    }

    GFXPage page;
    std::vector<uint8_t> pixels;
};

// A 16-bit image with transparent stretches of several lengths, some longer
// than one run byte holds.
Image Sprite(uint16_t width, uint16_t height)
{
    // The coloured value is at least 1 and, for the heights used here (y below 6), at most 0x600,
    // so it never equals Key. Only the chosen stretches are transparent: 2 of every 7 columns,
    // plus columns 41 to 189. For example, (0, 0) gives 0 % 7 < 2, so it is Key, and (2, 0) gives
    // 3.
    Image image(width, height, 16, 0, Key);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.PutPixel(x, y, (x + 3 * y) % 7 < 2 || (x > 40 && x < 190) ? Key : 0x100 * y + x % 256 + 1);
    return image;
}

// What drawing the sprite at (x, y) with transparency must leave in the page.
uint32_t Expected(const Image& image, const GFXPage& page, int x, int y, int px, int py)
{
    // Example: the sprite at (-45, 3) and page pixel (4, 3) give sx = 49 and sy = 0. Column 49
    // lies in 41..189, so it is Key, and the page must still show Background there.
    int sx = px - x;
    int sy = py - y;
    bool inClip = px >= page.GetClipLeft() && px <= page.GetClipRight() && py >= page.GetClipTop() &&
                  py <= page.GetClipBottom();
    if (!inClip || sx < 0 || sy < 0 || sx >= image.GetWidth() || sy >= image.GetHeight())
        return Background;
    uint32_t p = image.GetPixel(uint32_t(sx), uint32_t(sy));
    return p == Key ? Background : p;
}
}

TEST(ImageDrawTest, CompressedRowsClippedOnEachSide)
{
    Image sprite = Sprite(300, 6);
    ASSERT_GT(sprite.Compress(true), 0u);
    struct Case
    {
        const char* name;
        int x, y;
    };
    const Case cases[] = {{"inside", 10, 2}, {"left", -45, 3}, {"right", 150, 1}, {"top", 20, -4},
                          {"bottom", 5, 7}, {"all sides", -200, -2}};
    // Both flags must give the same pixels from the same compressed sprite.
    for (uint32_t flags : {uint32_t(Image::DrawCompressed), uint32_t(Image::DrawTransparent)})
    {
        for (const Case& c : cases)
        {
            Page target(320, 12, 16);
            target.page.SetClip(4, 1, 309, 9);
            // Each case draws from its own copy, so whatever one PutImage does to the image cannot
            // leak into the next case.
            Image image(sprite);
            ASSERT_TRUE(image.PutImage(&target.page, c.x, c.y, flags, nullptr));
            int wrong = 0;
            for (int py = 0; py < 12; ++py)
                for (int px = 0; px < 320; ++px)
                    wrong += target.page.GetPixel(px, py) != Expected(sprite, target.page, c.x, c.y, px, py);
            EXPECT_EQ(wrong, 0) << c.name << " flags " << flags;
        }
    }
}

// Row 0 is all Key and row 1 all opaque, so each row is a single run that spans the whole width.
// The list size of 6 pins how such rows are encoded.
TEST(ImageDrawTest, WholeRowRuns)
{
    Image image(4, 2, 16, 0, Key);
    for (uint32_t x = 0; x < 4; ++x)
    {
        image.PutPixel(x, 0, Key);
        image.PutPixel(x, 1, 0x0F0F);
    }
    image.Compress(true);
    ASSERT_EQ(image.GetCompressListSize(), 6u);
    Page target(6, 2, 16);
    // With a run list present, DrawAutomatic skips the all-Key row and draws row 1 at columns
    // 1..4.
    ASSERT_TRUE(image.PutImage(&target.page, 1, 0, Image::DrawAutomatic, nullptr));
    for (int x = 0; x < 6; ++x)
    {
        EXPECT_EQ(target.page.GetPixel(x, 0), Background);
        EXPECT_EQ(target.page.GetPixel(x, 1), x >= 1 && x <= 4 ? 0x0F0Fu : Background);
    }
}

// Source values are 100..109. Drawn at x = -5, page column 0 shows source column 5, giving 105.
TEST(ImageDrawTest, ClippedAndMirroredStart)
{
    Image image(10, 1, 16, 0, Key);
    for (uint32_t x = 0; x < 10; ++x)
        image.PutPixel(x, 0, 100 + x);
    Page plain(8, 1, 16);
    image.PutImage(&plain.page, -5, 0, 0, nullptr);
    EXPECT_EQ(plain.page.GetPixel(0, 0), 105u);
    Page mirrored(8, 1, 16);
    image.PutImage(&mirrored.page, -5, 0, Image::DrawTransparent | Image::DrawMirrorX, nullptr);
    // When mirrored, page column 0 is image column 5, read from source 9 - 5 = 4, giving 104. Page
    // column 4 is image column 9, read from source 0, giving 100.
    EXPECT_EQ(mirrored.page.GetPixel(0, 0), 100u + 10 - 6);
    EXPECT_EQ(mirrored.page.GetPixel(4, 0), 100u);
}

// With no run list, DrawAutomatic copies Key like any other colour.
TEST(ImageDrawTest, AutomaticWithoutListDrawsTheKeyToo)
{
    Image image(2, 1, 16, 0, Key);
    image.PutPixel(0, 0, Key);
    image.PutPixel(1, 0, 5);
    Page target(2, 1, 16);
    image.PutImage(&target.page, 0, 0, Image::DrawAutomatic, nullptr);
    EXPECT_EQ(target.page.GetPixel(0, 0), Key);
    EXPECT_EQ(target.page.GetPixel(1, 0), 5u);
}

// An 8-bit image drawn with no palette onto a 16-bit page is converted in place to 16 bits, with
// each index used as a grey level. 128 gives red 128 >> 3 = 16, green 128 >> 2 = 32 and blue 16.
// 255 gives 31, 63 and 31, which is 0xFFFF.
TEST(ImageDrawTest, IndexedImageBecomesGreyOnAHighColourPage)
{
    Image image(3, 1, 8, 0, 0);
    image.PutPixel(0, 0, 0);
    image.PutPixel(1, 0, 128);
    image.PutPixel(2, 0, 255);
    Page target(3, 1, 16);
    ASSERT_TRUE(image.PutImage(&target.page, 0, 0, 0, nullptr));
    EXPECT_EQ(image.GetDepth(), 16);
    EXPECT_EQ(target.page.GetPixel(0, 0), 0u);
    EXPECT_EQ(target.page.GetPixel(1, 0), 16u << 11 | 32u << 5 | 16u);
    EXPECT_EQ(target.page.GetPixel(2, 0), 0xFFFFu);
}

TEST(ImageDrawTest, AlphaSectorBlends)
{
    struct Case
    {
        int depth;
        uint8_t alpha;
        uint32_t color;
        uint32_t pixel;
        uint32_t expected;
    };
    // The cases pin the rounding. At 16 bits, full alpha over black reaches 0xF7BE (channels 30,
    // 61, 30), not white. Alpha 7 leaves black unchanged, and alpha 128 gives half (15, 31, 15).
    // At 15 bits, alpha 255 gives 30 per channel. At 32 bits, the top byte 0xAA is kept and each
    // channel reaches 0xF7. At 24 bits, alpha 64 on 0xFF blue gives 0x3F.
    const Case cases[] = {{16, 255, 0xFFFF, 0, 0xF7BE}, {16, 7, 0xFFFF, 0, 0}, {15, 255, 0x7FFF, 0, 0x7BDE},
                          {16, 128, 0xFFFF, 0, 0x7BEF}, {32, 255, 0xFFFFFF, 0xAA000000, 0xAAF7F7F7},
                          {24, 64, 0x0000FF, 0x000000, 0x00003F}};
    for (const Case& c : cases)
    {
        uint8_t pixel[4];
        // Copies the case's pixel into the buffer in host byte order. Only the bytes of the case's
        // depth are read back into a zeroed result, so higher bytes stay 0.
        std::memcpy(pixel, &c.pixel, 4);
        Image::PutAlphaSector(pixel, &c.alpha, 1, c.color, c.depth);
        uint32_t result = 0;
        std::memcpy(&result, pixel, c.depth == 24 ? 3 : c.depth == 32 ? 4 : 2);
        EXPECT_EQ(result, c.expected) << c.depth << " alpha " << int(c.alpha);
    }
}

TEST(ImageDrawTest, AlphaMapDrawsTheMasksColourThroughItsRuns)
{
    // Only columns 1 and 2 of the map are 255. The colour comes from the 1 x 1 image's fifth
    // constructor argument, 0xFFFF, so a full-alpha column must match the 16-bit 0xF7BE of
    // AlphaSectorBlends.
    Image alpha(4, 1, 8, 0, 0);
    alpha.PutPixel(1, 0, 255);
    alpha.PutPixel(2, 0, 255);
    alpha.Compress(true);
    Image colour(1, 1, 16, 0, 0xFFFF);
    Page target(4, 1, 16);
    // Clears the page to black so that the blended result does not depend on Background.
    target.page.FilledBox(0, 0, 3, 0, 0);
    ASSERT_TRUE(alpha.PutImage(&target.page, 0, 0, Image::DrawAlphaMap, &colour));
    // Unlike the indexed image drawn plainly, the alpha map keeps its 8-bit depth.
    EXPECT_EQ(alpha.GetDepth(), 8);
    EXPECT_EQ(target.page.GetPixel(0, 0), 0u);
    EXPECT_EQ(target.page.GetPixel(1, 0), 0xF7BEu);
    EXPECT_EQ(target.page.GetPixel(3, 0), 0u);
}

TEST(ImageDrawTest, AlphaMaskOfAnotherSizeDrawsNothing)
{
    Image image(4, 1, 16, 0, 0);
    image.PutPixel(0, 0, 0xFFFF);
    Image small(2, 1, 8, 0, 0);
    small.PutPixel(0, 0, 255);
    small.Compress(true);
    Page target(8, 1, 16);
    // A mask narrower than the image still returns true, but nothing is drawn.
    ASSERT_TRUE(image.PutImage(&target.page, 0, 0, Image::DrawAlphaMask, &small));
    EXPECT_EQ(target.page.GetPixel(0, 0), Background);
    Image fitting(4, 1, 8, 0, 0);
    fitting.PutPixel(0, 0, 255);
    fitting.Compress(true);
    ASSERT_TRUE(image.PutImage(&target.page, 0, 0, Image::DrawAlphaMask, &fitting));
    EXPECT_NE(target.page.GetPixel(0, 0), Background);
}

TEST(ImageDrawTest, ScaledRows)
{
    Image image(100, 2, 16, 0, 0);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 100; ++x)
            image.PutPixel(x, y, x + 1);
    // Three factors go with the last argument of 2; every call in this document passes one more
    // factor than that argument. Factor 1 must reproduce row 1 unchanged.
    const float ones[] = {1.0f, 1.0f, 1.0f};
    Page same(100, 2, 16);
    ASSERT_TRUE(image.PutImageScale(&same.page, 0, 0, ones, 0.0f, 2));
    for (int x = 0; x < 100; ++x)
        EXPECT_EQ(same.page.GetPixel(x, 1), uint32_t(x + 1));
    const float halves[] = {0.5f, 0.5f, 0.5f};
    Page half(100, 2, 16);
    // Factor 0.5 on width 100 gives 50 columns, centred at 0 + (100 - 50) / 2 = 25 and stepping 2
    // source columns each. So column 25 shows source 0 (value 1), column 26 shows source 2 (3),
    // column 74 shows source 98 (99), and column 75 is untouched.
    ASSERT_TRUE(image.PutImageScale(&half.page, 0, 0, halves, 0.5f, 2));
    EXPECT_EQ(half.page.GetPixel(24, 0), Background);
    EXPECT_EQ(half.page.GetPixel(25, 0), 1u);
    EXPECT_EQ(half.page.GetPixel(26, 0), 3u);
    EXPECT_EQ(half.page.GetPixel(74, 0), 99u);
    EXPECT_EQ(half.page.GetPixel(75, 0), Background);
    Image single(4, 1, 16, 0, 0);
    // A one-row image with a phase of 9 must still succeed.
    EXPECT_TRUE(single.PutImageScale(&half.page, 0, 0, halves, 9.0f, 2));
}

TEST(ImageDrawTest, NonFinitePhasesCountAsZero)
{
    Image image(40, 6, 16, 0, 0);
    for (uint32_t y = 0; y < 6; ++y)
        for (uint32_t x = 0; x < 40; ++x)
            image.PutPixel(x, y, 0x40 * y + x + 1);
    const float factors[] = {1.0f, 0.5f, 0.75f, 0.25f, 1.0f};
    Page reference(48, 6, 16);
    ASSERT_TRUE(image.PutImageScale(&reference.page, 4, 0, factors, 0.0f, 4));
    Page shifted(48, 6, 16);
    ASSERT_TRUE(image.PutImageScale(&shifted.page, 4, 0, factors, 1.5f, 4));
    // Phase 1.5 is shown to change the result, so the loop below proves that non-finite phases are
    // ignored rather than merely lost in rounding.
    EXPECT_NE(shifted.pixels, reference.pixels);
    for (float phase : {NAN, -NAN, INFINITY, -INFINITY})
    {
        Page target(48, 6, 16);
        ASSERT_TRUE(image.PutImageScale(&target.page, 4, 0, factors, phase, 4)) << phase;
        EXPECT_EQ(target.pixels, reference.pixels) << phase;
    }
}

// The source column of each page column for one row stretched by factor,
// as the loop over every destination pixel gives it; -1 where nothing lands.
std::vector<int> ScaledColumns(int width, float factor, int x, int pageWidth)
{
    // This reference runs the full n-step loop and records only columns that land on the page.
    // Example: width 8, factor 1, x 20 gives n 8, step 1 and start 20, so columns 20..27 get
    // sources 0..7.
    std::vector<int> columns(size_t(pageWidth), -1);
    long long n = (long long)(float(width) * factor);
    float step = float(width) / float(n);
    // The adjustment turns truncating division into floor division when n exceeds width by an odd
    // amount. For example, n = 9 on width 8 gives start x - 1 instead of x.
    long long start = (long long)x + (width - n) / 2 - ((width - n) % 2 < 0 ? 1 : 0);
    float column = 0.0f;
    for (long long j = 0; j < n; ++j, column += step)
        if (start + j >= 0 && start + j < pageWidth)
            columns[size_t(start + j)] = std::min(int(column), width - 1);
    return columns;
}

// Factors that are not finite draw nothing for their rows; factors that
// stretch a row far past the page draw its visible part as the whole loop
// would, in time bounded by the page.
TEST(ImageDrawTest, ScaledRowsOfHostileFactors)
{
    Image image(8, 6, 16, 0, 0);
    for (uint32_t y = 0; y < 6; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            image.PutPixel(x, y, 0x100 * (y + 1) + x + 1);
    // An ASSERT inside the lambda returns only from the lambda, so each row stops at its first
    // wrong column.
    auto expect = [&](Page& target, int row, const std::vector<int>& columns, const char* name) {
        for (int px = 0; px < 64; ++px)
        {
            uint32_t pixel = columns[size_t(px)] < 0 ? Background : image.GetPixel(uint32_t(columns[size_t(px)]), row);
            ASSERT_EQ(target.page.GetPixel(px, row), pixel) << name << " row " << row << " column " << px;
        }
    };
    const std::vector<int> nothing(64, -1);

    const float mixed[] = {1.0f, 1.0f, NAN, 1.0f, INFINITY, 1.0f};
    Page target(64, 6, 16);
    // Row 2 is NaN and row 4 infinite. From row 2 on nothing is drawn, even rows 3 and 5, whose
    // own factor is 1.
    ASSERT_TRUE(image.PutImageScale(&target.page, 20, 0, mixed, 0.0f, 5));
    for (int row = 0; row < 6; ++row)
        expect(target, row, row <= 1 ? ScaledColumns(8, 1.0f, 20, 64) : nothing, "mixed");

    struct Case
    {
        const char* name;
        float factor;
        int x;
    };
    // "wide" stretches 8 columns to 2400000, starting at 5 + (8 - 2400000) / 2 = -1199991, so the
    // page shows a slice from the middle of the row.
    const Case cases[] = {{"wide", 300000.0f, 5}, {"wide from the left", 1234.5f, -3000}, {"huge", 3e7f, 40}};
    for (const Case& c : cases)
    {
        const float factors[] = {c.factor, c.factor};
        Page stretched(64, 6, 16);
        ASSERT_TRUE(image.PutImageScale(&stretched.page, c.x, 0, factors, 0.0f, 1));
        std::vector<int> columns = ScaledColumns(8, c.factor, c.x, 64);
        for (int row = 0; row < 6; ++row)
            expect(stretched, row, columns, c.name);
    }

    // Past what a row can count, the stretched row stands still at its first column.
    const float overflowing[] = {3e38f, 3e38f};
    Page stretched(64, 6, 16);
    ASSERT_TRUE(image.PutImageScale(&stretched.page, INT_MIN, 0, overflowing, 0.0f, 1));
    for (int row = 0; row < 6; ++row)
        expect(stretched, row, std::vector<int>(64, 0), "overflowing");
}

// Places at the ends of the int range show nothing, with or without the
// page's origin, and leave page and image as they were.
TEST(ImageDrawTest, FarPlacesShowNothing)
{
    // Each place, offset by a page origin of 0 or ±3, sits past int's range or next to it.
    const int places[][2] = {{INT_MAX, 0},         {0, INT_MAX},          {INT_MIN, 0},
                             {0, INT_MIN},         {INT_MAX - 2, INT_MAX}, {INT_MIN + 2, INT_MIN + 1}};
    const float factors[] = {1.0f, 2.0f, 0.5f};
    Image image(4, 3, 16, 0, 0);
    Image indexed(4, 3, 8, 0, 0);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 4; ++x)
        {
            image.PutPixel(x, y, 0x0101 * (x + 4 * y + 1));
            indexed.PutPixel(x, y, x + 4 * y + 1);
        }
    // Untouched pages built once serve as the byte-for-byte reference for an unchanged target.
    const Page untouched(8, 6, 16);
    const Page untouchedIndexed(8, 6, 8);
    for (const auto& place : places)
        for (int origin : {0, 3, -3})
        {
            int x = place[0];
            int y = place[1];
            Page target(8, 6, 16);
            target.page.SetOrigin(origin, -origin);
            // Drawing off the page still succeeds, while grabbing and PutImageReplaceColor report
            // failure. In every case neither the page bytes nor the grabbed image may change.
            EXPECT_TRUE(image.PutImage(&target.page, x, y, 0, nullptr));
            EXPECT_TRUE(image.PutImage(&target.page, x, y, Image::DrawTransparent | Image::DrawMirrorX, nullptr));
            EXPECT_TRUE(image.PutImageScale(&target.page, x, y, factors, 0.0f, 2));
            Image grabbed(4, 3, 16, 0, 0);
            EXPECT_FALSE(grabbed.GetImage(&target.page, x, y));
            EXPECT_EQ(grabbed.GetPixel(0, 0), 0u);
            EXPECT_EQ(target.pixels, untouched.pixels) << x << ", " << y << " origin " << origin;

            Page indexedTarget(8, 6, 8);
            indexedTarget.page.SetOrigin(origin, -origin);
            EXPECT_FALSE(indexed.PutImageReplaceColor(&indexedTarget.page, x, y, 1, 2));
            EXPECT_EQ(indexedTarget.pixels, untouchedIndexed.pixels) << x << ", " << y << " origin " << origin;
        }
}

TEST(ImageDrawTest, GrabbingFromThePage)
{
    Page source(20, 20, 16);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            source.page.PutPixel(x, y, uint32_t(y * 20 + x));
    Image image(20, 20, 15, 0, 0);
    // Grabbing converts the 15-bit image to the page's depth of 16. Image (10, 10) maps to page
    // (0, 0), value 0, and (19, 19) maps to page (9, 9), value 189. Image (9, 9) falls outside the
    // page and keeps 0.
    ASSERT_TRUE(image.GetImage(&source.page, -10, -10));
    EXPECT_EQ(image.GetDepth(), 16);
    EXPECT_EQ(image.GetPixel(10, 10), 0u);
    EXPECT_EQ(image.GetPixel(19, 19), 9u * 20 + 9);
    EXPECT_EQ(image.GetPixel(9, 9), 0u);
    Image grabbed;
    ASSERT_TRUE(grabbed.GetNewImage(&source.page, 2, 3, 4, 4));
    // Page (2, 3) holds 3 * 20 + 2 = 62.
    EXPECT_EQ(grabbed.GetPixel(0, 0), 3u * 20 + 2);
    Image wrong(2, 2, 24, 0, 0);
    // A 24-bit image cannot grab from the 16-bit page, and drawing to no page fails.
    EXPECT_FALSE(wrong.GetImage(&source.page, 0, 0));
    EXPECT_FALSE(image.PutImage(nullptr, 0, 0, 0, nullptr));
}
