/*
 * Tests the engine's Image class. It covers per-row compress lists of transparent and opaque runs,
 * row and data sizes per bit depth, how the transparent colour is stored, conversion between
 * depths with and without a palette, sub-images cut at the edges, and conversion to and from
 * ImageData. The constructor's arguments are width, height, depth, a tag read back by GetTag, and
 * the transparent colour. RowOfRuns and ListOf build one-row test images and copy out their lists
 * for comparison.
 */
#include "Grafik/Image.h"

#include "Grafik/ImageData.h"
#include "Grafik/Palette.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// An 8-bit image of one row whose pixels are 1 (opaque) or 0 (transparent),
// given as runs: a positive length is opaque, a negative one transparent.
Image RowOfRuns(const std::vector<int>& runs)
{
    // Width is the sum of the absolute run lengths; {-10, 280, -10} gives 300. The transparent
    // colour is 0, so transparent runs are written as 0 and opaque ones as 1.
    int width = 0;
    for (int run : runs)
        width += run < 0 ? -run : run;
    Image image(uint16_t(width), 1, 8, 0, 0);
    int x = 0;
    for (int run : runs)
        for (int i = 0; i < (run < 0 ? -run : run); ++i)
            image.PutPixel(uint32_t(x++), 0, run < 0 ? 0 : 1);
    return image;
}

std::vector<uint8_t> ListOf(const Image& image)
{
    return std::vector<uint8_t>(image.GetCompressList(), image.GetCompressList() + image.GetCompressListSize());
}
}

TEST(ImageTest, CompressWritesRunsOfEachRow)
{
    struct Case
    {
        const char* name;
        std::vector<int> runs;
        std::vector<uint8_t> list;
    };
    // Each row's list is a two-byte run-byte count, low byte first, followed by that many run
    // bytes. A set top bit marks a transparent run, and the low seven bits give lengths up to 127.
    // Longer runs split: 280 opaque becomes 127, 127, 26 (0x1A). A row entirely of one kind is one
    // byte of length 0, as 0x80 or 0x00. The example row totals 2 + 5 = 7 bytes.
    const Case cases[] = {
        {"example row", {-10, 280, -10}, {5, 0, 0x8A, 0x7F, 0x7F, 0x1A, 0x8A}},
        {"all transparent", {-300}, {1, 0, 0x80}},
        {"whole row opaque below 128", {5}, {1, 0, 0x00}},
        {"run of 128", {128, -1}, {3, 0, 127, 1, 0x81}},
        {"run of 127", {-127, 1}, {2, 0, 0xFF, 0x01}},
        {"run of 254", {254, -2}, {3, 0, 127, 127, 0x82}},
        {"run of 255 transparent", {1, -255}, {4, 0, 1, 0xFF, 0xFF, 0x81}},
    };
    for (const Case& c : cases)
    {
        Image image = RowOfRuns(c.runs);
        // Compress(false) only measures and leaves no list. Compress(true) must build one of
        // exactly the measured size, two count bytes per row included.
        uint32_t measured = image.Compress(false);
        EXPECT_EQ(image.GetCompressList(), nullptr) << c.name;
        EXPECT_EQ(image.Compress(true), measured) << c.name;
        EXPECT_EQ(ListOf(image), c.list) << c.name;
        EXPECT_TRUE(Image::IsValidCompressList(image.GetCompressList(), measured, image.GetWidth(), 1)) << c.name;
    }
}

TEST(ImageTest, CompressComparesInTheImagesOwnLayout)
{
    for (uint8_t depth : {15, 16, 24, 32})
    {
        Image image(4, 2, depth, 0, 0);
        // The key is read back in the image's own layout and written as raw pixels, so matching
        // compares stored values at every depth. Row 0, all key, gives 1, 0, 0x80. Row 1, three
        // opaque zeros then one key, gives 2, 0, 0x03, 0x81, for 7 bytes in all.
        image.SetTransparentColor(0x00FF00);
        uint32_t key = image.GetTransparentColor();
        for (uint32_t x = 0; x < 4; ++x)
            image.PutPixel(x, 0, key);
        image.PutPixel(3, 1, key);
        EXPECT_EQ(image.Compress(true), 7u) << int(depth);
        EXPECT_EQ(ListOf(image), (std::vector<uint8_t>{1, 0, 0x80, 2, 0, 0x03, 0x81})) << int(depth);
    }
}

TEST(ImageTest, CopyCopiesPixelsAndList)
{
    Image image = RowOfRuns({3, -2});
    image.Compress(true);
    // The copy must own a separate list buffer with the same contents. Self-assignment below must
    // leave the list intact.
    Image copy(image);
    ASSERT_NE(copy.GetCompressList(), image.GetCompressList());
    EXPECT_EQ(ListOf(copy), ListOf(image));
    EXPECT_EQ(copy.GetPixel(2, 0), 1u);
    copy = copy;
    EXPECT_EQ(ListOf(copy), ListOf(image));
}

TEST(ImageTest, SizesByDepth)
{
    struct Case
    {
        uint8_t depth;
        uint16_t width;
        uint32_t lineBytes;
        uint32_t faktor;
    };
    // Row bytes round up partial bytes with no further padding. Nine 1-bit pixels take 2 bytes,
    // five 2-bit pixels 10 bits and so 2, and seven 8-bit pixels 7. GetFaktor is 0 below 8 bits
    // and equals bytes per pixel from 8 up; 15 bits counts as 2.
    const Case cases[] = {{1, 9, 2, 0}, {2, 5, 2, 0}, {4, 3, 2, 0}, {8, 7, 7, 1},
                          {15, 3, 6, 2}, {16, 3, 6, 2}, {24, 3, 9, 3}, {32, 3, 12, 4}};
    for (const Case& c : cases)
    {
        Image image(c.width, 2, c.depth, 7, 0);
        EXPECT_EQ(image.GetLineBytes(), c.lineBytes) << int(c.depth);
        EXPECT_EQ(image.GetDataSize(), 2 * c.lineBytes) << int(c.depth);
        EXPECT_EQ(image.GetFaktor(), c.faktor) << int(c.depth);
        EXPECT_EQ(image.GetTag(), 7u);
    }
}

TEST(ImageTest, TransparentColorInAndOut)
{
    struct Case
    {
        uint8_t depth;
        uint32_t stored;
        uint32_t rgb;
    };
    // 0xFF00FF is stored as 5-5-5 0x7C1F (31 << 10 | 31) and as 5-6-5 0xF81F (31 << 11 | 31). Both
    // expand back to 0xFF00FF.
    const Case cases[] = {{15, 0x7C1F, 0xFF00FF}, {16, 0xF81F, 0xFF00FF}, {24, 0xFF00FF, 0xFF00FF}};
    for (const Case& c : cases)
    {
        Image image(1, 1, c.depth, 0, 0);
        image.SetTransparentColor(0xFF00FF);
        EXPECT_EQ(image.GetTransparentColor(), c.stored) << int(c.depth);
        EXPECT_EQ(image.GetTransparentColorRGB(nullptr), c.rgb) << int(c.depth);
    }
    Palette palette(4);
    palette.SetColor(2, 1, 2, 3);
    // At 8 bits the transparent colour is an index: with a palette, entry 2's RGB comes back;
    // without one, the index 2 itself.
    Image indexed(1, 1, 8, 0, 2);
    EXPECT_EQ(indexed.GetTransparentColorRGB(&palette), 0x010203u);
    EXPECT_EQ(indexed.GetTransparentColorRGB(nullptr), 2u);
}

TEST(ImageTest, ConvertBetween15And16RoundTrips)
{
    // Each pixel gets distinct 5-bit fields. For x = 31 these are red 31, green 0, blue 217 % 32 =
    // 25, which appear in 5-6-5 as 31 << 11 | 25. Key 0x7FFF becomes 0xFFFF, so 5-bit green 31
    // reaches 6-bit 63. Going back to 15 bits must restore every pixel, the key and the unchanged
    // compress list.
    Image image(32, 1, 15, 0, 0x7FFF);
    for (uint32_t x = 0; x < 32; ++x)
        image.PutPixel(x, 0, x << 10 | (31 - x) << 5 | (x * 7 % 32));
    image.Compress(true);
    std::vector<uint8_t> list = ListOf(image);
    Image before(image);
    ASSERT_TRUE(image.Convert(16, nullptr));
    EXPECT_EQ(image.GetTransparentColor(), 0xFFFFu);
    EXPECT_EQ(image.GetPixel(31, 0), 31u << 11 | 0u << 5 | (31 * 7 % 32));
    ASSERT_TRUE(image.Convert(15, nullptr));
    EXPECT_EQ(image.GetTransparentColor(), 0x7FFFu);
    for (uint32_t x = 0; x < 32; ++x)
        EXPECT_EQ(image.GetPixel(x, 0), before.GetPixel(x, 0)) << x;
    EXPECT_EQ(ListOf(image), list);
}

TEST(ImageTest, ConvertTable)
{
    Palette palette(2);
    palette.SetColor(1, 0xFF, 0x80, 0x40);
    struct Case
    {
        uint8_t from;
        uint32_t pixel;
        uint8_t to;
        uint32_t expected;
    };
    // Down-conversion keeps the top bits. 0xFF8040 in 5-5-5 is 31 << 10 | 16 << 5 | 8 = 0x7E08; in
    // 5-6-5 it is 31 << 11 | 32 << 5 | 8 = 0xFC08. 15-bit fields scale up: 16 * 255 / 31 truncates
    // to 131 = 0x83. 16-bit fields only shift, so 0xFFFF becomes 0xF8FCF8. Alpha 0xAA is dropped.
    // Converting from 8 bits resets the tag to 0.
    const Case cases[] = {
        {8, 1, 15, 0x7E08},        {8, 1, 16, 0xFC08},        {8, 1, 24, 0xFF8040},     {8, 1, 32, 0xFF8040},
        {15, 0x7FFF, 24, 0xFFFFFF}, {15, 0x4210, 32, 0x838383}, {16, 0xFFFF, 24, 0xF8FCF8},
        {24, 0xFF8040, 15, 0x7E08}, {24, 0xFF8040, 16, 0xFC08}, {24, 0xFF8040, 32, 0xFF8040},
        {32, 0xAAFF8040, 15, 0x7E08}, {32, 0xAAFF8040, 16, 0xFC08}, {32, 0xAAFF8040, 24, 0xFF8040},
    };
    for (const Case& c : cases)
    {
        Image image(1, 1, c.from, 5, 0);
        image.PutPixel(0, 0, c.pixel);
        ASSERT_TRUE(image.Convert(c.to, &palette)) << int(c.from) << " to " << int(c.to);
        EXPECT_EQ(image.GetDepth(), c.to);
        EXPECT_EQ(image.GetPixel(0, 0), c.expected) << int(c.from) << " to " << int(c.to);
        EXPECT_EQ(image.GetTag(), c.from == 8 ? 0u : 5u);
    }
}

TEST(ImageTest, ConvertRefusalsKeepTheImage)
{
    struct Case
    {
        uint8_t from;
        uint8_t to;
        bool withPalette;
    };
    // Refused conversions: 8 to 16 without a palette, 16 to 32, 15 to 8, 4 to 16, and 24 to
    // itself. Each refusal must leave the depth, pixel bytes and compress list as they were.
    const Case cases[] = {{8, 16, false}, {16, 32, true}, {15, 8, true}, {4, 16, true}, {24, 24, true}};
    Palette palette(256);
    for (const Case& c : cases)
    {
        Image image(4, 1, c.from, 0, 1);
        image.GetData()[0] = 0x5A;
        image.Compress(true);
        std::vector<uint8_t> list = ListOf(image);
        EXPECT_FALSE(image.Convert(c.to, c.withPalette ? &palette : nullptr)) << int(c.from) << " to " << int(c.to);
        EXPECT_EQ(image.GetDepth(), c.from);
        EXPECT_EQ(image.GetData()[0], 0x5A);
        EXPECT_EQ(ListOf(image), list);
    }
}

TEST(ImageTest, SubImageIsCutAtTheEdges)
{
    Image image(4, 3, 16, 0, 0);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            image.PutPixel(x, y, 0x100 * y + x + 1);
    // Pixel (x, y) holds 0x100 * y + x + 1. The 3x3 cut at (2, 1) overlaps only 2x2 of the 4x3
    // source, so (0, 0) is 0x103, (1, 1) is 0x204, and cells outside are 0. An origin at or past
    // the width or height gives null.
    std::unique_ptr<Image> part(image.GetSubImage(2, 1, 3, 3));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetPixel(0, 0), 0x103u);
    EXPECT_EQ(part->GetPixel(1, 1), 0x204u);
    EXPECT_EQ(part->GetPixel(2, 0), 0u);
    EXPECT_EQ(part->GetPixel(0, 2), 0u);
    EXPECT_EQ(image.GetSubImage(4, 0, 1, 1), nullptr);
    EXPECT_EQ(image.GetSubImage(0, 3, 1, 1), nullptr);
}

TEST(ImageTest, ImageDataBothWays)
{
    struct Case
    {
        uint32_t format;
        uint8_t depth;
        uint32_t back;
    };
    // The third column is the format CreateImageData reports. A8 returns as P8, A1R5G5B5 as R5G6B5
    // and A8R8G8B8 as X8R8G8B8, with the row bytes unchanged.
    const Case cases[] = {{QZ::Graphic::FormatA8, 8, QZ::Graphic::FormatP8},
                          {QZ::Graphic::FormatA1R5G5B5, 16, QZ::Graphic::FormatR5G6B5},
                          {QZ::Graphic::FormatX1R5G5B5, 15, QZ::Graphic::FormatX1R5G5B5},
                          {QZ::Graphic::FormatR8G8B8, 24, QZ::Graphic::FormatR8G8B8},
                          {QZ::Graphic::FormatA8R8G8B8, 32, QZ::Graphic::FormatX8R8G8B8},
                          {QZ::Graphic::FormatP4, 4, QZ::Graphic::FormatP4},
                          {QZ::Graphic::FormatP1, 1, QZ::Graphic::FormatP1}};
    for (const Case& c : cases)
    {
        QZ::Graphic::ImageData data;
        ASSERT_TRUE(data.CreateData(5, 3, c.format, 24));
        for (int y = 0; y < 3; ++y)
            for (int i = 0; i < 24; ++i)
                data.GetRow(y)[i] = uint8_t(y * 31 + i * 3 + 1);
        Image image(data);
        ASSERT_EQ(image.GetDepth(), c.depth) << c.format;
        for (uint32_t y = 0; y < 3; ++y)
            EXPECT_EQ(0, memcmp(image.GetData() + y * image.GetLineBytes(), data.GetRow(int(y)), image.GetLineBytes()));
        std::unique_ptr<QZ::Graphic::ImageData> back(image.CreateImageData());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetFormat(), c.back);
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(0, memcmp(back->GetRow(y), data.GetRow(y), image.GetLineBytes())) << c.format;
    }
    QZ::Graphic::ImageData unsupported;
    unsupported.CreateData(2, 2, QZ::Graphic::FormatA4R4G4B4, 0);
    // A format with no matching depth leaves an image without pixel data.
    EXPECT_EQ(Image(unsupported).GetData(), nullptr);
}
