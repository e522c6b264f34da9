/*
 * Tests ImageData's format conversions. A table of single pixels covers each format pair with and
 * without a colour key, and the wide-row test checks that a pixel inside a 37-pixel row converts
 * the same way as that pixel alone. Other tests cover pairs with no conversion, rectangles out of
 * range or too large, copies of part of an image, pitch, packed 1- and 4-bit sources, short
 * palettes and in-place conversion. Targets are prefilled with 0xAB so any byte a conversion
 * leaves alone can be seen.
 */
#include "Grafik/ImageData.h"
#include "LittleEndian.h"

#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

using QZ::Graphic::ImageData;

namespace
{
// Reads bytes little-endian, matching how PutLittleEndian writes them.
uint32_t GetRaw(const uint8_t* p, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= uint32_t(p[i]) << (8 * i);
    return value;
}

struct ConversionCase
{
    uint32_t from;
    uint32_t pixel; // raw source value; for format 1 the index of colour 0x123456
    uint32_t to;
    // A non-zero flag makes pixels equal to key count as keyed.
    uint8_t keyFlag;
    uint32_t key;
    // False means ConvertInto must return false and leave the target's 0xAB fill.
    bool converts;
    uint32_t expected; // raw target value; the target starts filled with 0xAB
};

// One source colour traced: 0x123456 has 5-bit channels 2, 6 and 10, which pack to 0x08CA as 5-5-5
// and 0x11AA as 5-6-5. A format 2 target sets 0x8000 unless the pixel is keyed. Blue 16 widened to
// 8 bits is 16 * 255 / 31 = 131.6, expected as 0x83. A format 9 target keeps the top four bits of
// alpha, red, green and blue, so 0x00123456 gives 0xF135 and 0x80FF0000 gives 0x8F00.
const ConversionCase kCases[] = {
    {1, 5, 2, 0, 0, true, 0x88CA},
    {1, 5, 2, 1, 0x123456, true, 0x08CA},
    {1, 5, 3, 0, 0, true, 0x08CA},
    {1, 5, 4, 0, 0, true, 0x11AA},
    {1, 5, 5, 0, 0, true, 0x123456},
    {1, 5, 6, 0, 0, true, 0xAB123456},
    {1, 5, 7, 0, 0, true, 0xFF123456},
    {1, 5, 1, 1, 0, false, 0},
    {2, 0x0010, 2, 1, 0x0000FF, true, 0x8010},
    {2, 0x001F, 2, 1, 0x0000FF, true, 0},
    {2, 0x801F, 3, 0, 0, true, 0x801F},
    {2, 0x8000, 3, 0, 0, true, 0},
    {2, 0x801F, 4, 0, 0, true, 0x001F},
    {2, 0x001F, 4, 0, 0, true, 0},
    {2, 0xFFFF, 4, 0, 0, true, 0xFFFF},
    {2, 0x801F, 5, 0, 0, false, 0},
    {3, 0x1234, 2, 0, 0, true, 0x9234},
    {3, 0x001F, 2, 1, 0x0000FF, true, 0x001F},
    {3, 0x0020, 2, 1, 0x0000FF, true, 0x8020},
    {3, 0x001F, 3, 1, 0x0000FF, true, 0},
    {3, 0x0020, 3, 1, 0x0000FF, true, 0x0020},
    {3, 0x7FFF, 4, 0, 0, true, 0xFFFF},
    {3, 0x03E0, 4, 0, 0, true, 0x07E0},
    {3, 0x7FFF, 5, 0, 0, true, 0xFFFFFF},
    {3, 0x0010, 5, 0, 0, true, 0x000083},
    {3, 0x7FFF, 6, 0, 0, true, 0xABFFFFFF},
    {3, 0x001F, 6, 1, 0x0000FF, true, 0xABABAB00},
    {3, 0x7FFF, 6, 1, 0x0000FF, true, 0xFFFFFFFF},
    {3, 0x001F, 7, 0, 0, true, 0xFF0000FF},
    {3, 0x001F, 7, 1, 0x0000FF, true, 0xABABAB00},
    {3, 0x7FFF, 9, 0, 0, true, 0xFFFF},
    {3, 0x7FFF, 8, 0, 0, false, 0},
    {4, 0xFFFF, 3, 0, 0, true, 0x7FFF},
    {4, 0x07E0, 3, 0, 0, true, 0x03E0},
    {4, 0x07E0, 2, 0, 0, true, 0x83E0},
    {4, 0x07E0, 2, 1, 0x00FC00, true, 0xABAB},
    {4, 0x07E0, 2, 1, 0x0000FF, true, 0x83E0},
    {4, 0xFFFF, 5, 0, 0, false, 0},
    {4, 0xFFFF, 6, 0, 0, false, 0},
    {4, 0xFFFF, 7, 0, 0, false, 0},
    {5, 0x123456, 2, 0, 0, true, 0x88CA},
    {5, 0x123456, 2, 0, 0x123456, true, 0x08CA},
    {5, 0x123456, 3, 0, 0, true, 0x08CA},
    {5, 0x123456, 4, 0, 0, true, 0x11AA},
    {5, 0x123456, 6, 0, 0, true, 0xFF123456},
    {5, 0x123456, 7, 0, 0, true, 0xFF123456},
    {5, 0x123456, 7, 1, 0x123456, true, 0x00123456},
    {5, 0x123456, 7, 1, 0x000000, true, 0xFF123456},
    {5, 0x123456, 5, 1, 0, false, 0},
    {6, 0x00123456, 2, 0, 0, true, 0x88CA},
    {6, 0x00123456, 2, 1, 0x123456, true, 0x08CA},
    {6, 0x00123456, 2, 1, 0x000000, true, 0x88CA},
    {6, 0x00123456, 3, 0, 0, true, 0x08CA},
    {6, 0x00123456, 4, 0, 0, true, 0x11AA},
    {6, 0x00123456, 5, 0, 0, true, 0x123456},
    {6, 0x00123456, 7, 0, 0, true, 0xFF123456},
    {6, 0x00123456, 7, 1, 0x123456, true, 0x00123456},
    {6, 0x00123456, 7, 1, 0x000000, true, 0xFF123456},
    {6, 0x00123456, 8, 0, 0, true, 0xFF},
    {6, 0x00123456, 8, 1, 0x123456, true, 0x00},
    {6, 0x00123456, 9, 0, 0, true, 0xF135},
    {6, 0x00123456, 9, 1, 0x123456, true, 0x0135},
    {6, 0x00123456, 6, 1, 0x123456, false, 0},
    {7, 0x80FF0000, 2, 0, 0, true, 0xFC00},
    {7, 0x7FFF0000, 2, 0, 0, true, 0x7C00},
    {7, 0x00FF0000, 2, 1, 0xFF0000, true, 0x7C00},
    {7, 0x00FF0000, 2, 1, 0x00FF00, true, 0xFC00},
    {7, 0x80FF0000, 3, 0, 0, true, 0x7C00},
    {7, 0x80FF0000, 4, 0, 0, true, 0xF800},
    {7, 0x80FF0000, 5, 0, 0, true, 0xFF0000},
    {7, 0x80FF0000, 7, 1, 0xFF0000, true, 0x00FF0000},
    {7, 0x80FF0000, 7, 1, 0x000000, true, 0x80FF0000},
    {7, 0x80FF0000, 8, 0, 0, true, 0x80},
    {7, 0x80FF0000, 8, 1, 0xFF0000, true, 0x00},
    {7, 0x80FF0000, 9, 0, 0, true, 0x8F00},
    {7, 0x80FF0000, 6, 0, 0, false, 0},
    {8, 0x80, 3, 0, 0, true, 0x7FFF},
    {8, 0x80, 4, 0, 0, true, 0xF81F},
    {8, 0x80, 7, 0, 0, true, 0x80FFFFFF},
    {8, 0x00, 3, 0, 0, true, 0},
    {8, 0x00, 4, 0, 0, true, 0},
    {8, 0x00, 7, 0, 0, true, 0x00FFFFFF},
    {8, 0x80, 8, 1, 0, true, 0x80},
    {8, 0x80, 5, 0, 0, false, 0},
    {9, 0xFFFF, 7, 0, 0, false, 0},
    {9, 0xFFFF, 9, 0, 0, true, 0xFFFF},
    {9, 0xFFFF, 9, 1, 0, false, 0},
    {13, 0x40, 1, 0, 0, false, 0},
    {13, 0x40, 13, 0, 0, true, 0x40},
};
}

TEST(ImageDataConversionTest, PixelTableOverFormatPairs)
{
    for (const ConversionCase& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " key flag " << int(c.keyFlag) << " key "
                                        << std::hex << c.key << " pixel " << c.pixel);
        ImageData source;
        ASSERT_TRUE(source.CreateData(1, 1, c.from, 0));
        int sourceBytes = ImageData::BytesPerPixel(c.from);
        // BytesPerPixel gives 0 for some formats, and then one byte is written.
        PutLittleEndian(source.GetBuffer(), c.pixel, sourceBytes ? sourceBytes : 1);
        // For format 1 the pixel value is an index, and that palette entry is set to 0x123456.
        if (c.from == 1)
            source.GetPalette().SetColor(c.pixel, 0x12, 0x34, 0x56);

        ImageData target;
        ASSERT_TRUE(target.CreateData(1, 1, c.to, 0));
        // The 0xAB fill reveals which bytes the conversion wrote.
        std::memset(target.GetBuffer(), 0xAB, target.GetDataSize());
        int targetBytes = ImageData::BytesPerPixel(c.to);
        targetBytes = targetBytes ? targetBytes : 1;

        // Zero width and height convert the whole image.
        EXPECT_EQ(source.ConvertInto(&target, c.keyFlag, c.key, 0, 0, 0, 0), c.converts);
        // The expected value when nothing is written is 0xAB repeated over the target's pixel
        // bytes.
        uint32_t untouched = GetRaw(std::vector<uint8_t>(4, 0xAB).data(), targetBytes);
        EXPECT_EQ(GetRaw(target.GetBuffer(), targetBytes), c.converts ? c.expected : untouched);
    }
}

TEST(ImageDataConversionTest, MissingPairsLogAndLeaveTheTarget)
{
    ViewerRecorder viewer;
    ImageData source;
    ASSERT_TRUE(source.CreateData(2, 2, 4, 0));
    ImageData target;
    ASSERT_TRUE(target.CreateData(2, 2, 5, 0));
    // A pair with no conversion code logs the formats and returns false; a null target, ConvertTo
    // and ConvertSelfTo fail in the same way, and the source keeps its format.
    EXPECT_FALSE(source.ConvertInto(&target, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(viewer.ReceivedContaining("ImageData::ConvertInto missing conversion code from 4 to 5"));
    EXPECT_FALSE(source.ConvertInto(nullptr, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(viewer.ReceivedContaining("ImageData::ConvertInto no targetdata"));
    EXPECT_EQ(source.ConvertTo(5, 0, 0, 0, 0, 0, 0, 0), nullptr);
    EXPECT_TRUE(viewer.ReceivedContaining("ImageData::ConvertTo Unsupported Conversion 4 to 5.\n"));
    EXPECT_FALSE(source.ConvertSelfTo(7, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(viewer.ReceivedContaining("ImageData::ConvertSelfTo Unsupported Conversion 4 to 7 (0,0).\n"));
    EXPECT_EQ(source.GetFormat(), 4u);
}

TEST(ImageDataConversionTest, RectanglesAreCheckedAgainstSourceAndTarget)
{
    ImageData source;
    ASSERT_TRUE(source.CreateData(4, 3, 6, 0));
    ImageData small;
    ASSERT_TRUE(small.CreateData(2, 2, 7, 0));
    struct Rect
    {
        int x, y, width, height;
    };
    // Each rectangle starts before the source, runs past its 4 x 3 edge, has a negative size, or
    // sits at INT_MAX or INT_MIN, where adding the size would overflow; all are refused, even for
    // a copy in the same format.
    const Rect outside[] = {{-1, 0, 1, 1}, {0, -1, 1, 1},      {3, 0, 2, 1},       {0, 2, 1, 2},
                            {0, 0, -1, 1}, {INT_MAX, 0, 1, 1}, {1, 1, INT_MAX, 1}, {0, INT_MIN, 1, 1}};
    for (const Rect& r : outside)
    {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.width << "x" << r.height);
        EXPECT_FALSE(source.ConvertInto(&small, 0, 0, r.x, r.y, r.width, r.height));
        EXPECT_EQ(source.ConvertTo(6, 0, 0, 0, r.x, r.y, r.width, r.height), nullptr);
        EXPECT_EQ(source.ConvertTo(7, 0, 0, 0, r.x, r.y, r.width, r.height), nullptr);
    }
    // A 3 x 1 or 1 x 3 rectangle won't fit the 2 x 2 target, and 0 x 0 means the whole 4 x 3
    // source, which doesn't fit either; the 2 x 2 at (2,1) fits both images exactly.
    EXPECT_FALSE(source.ConvertInto(&small, 0, 0, 0, 0, 3, 1));
    EXPECT_FALSE(source.ConvertInto(&small, 0, 0, 0, 0, 1, 3));
    EXPECT_FALSE(source.ConvertInto(&small, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(source.ConvertInto(&small, 0, 0, 2, 1, 2, 2));
}

TEST(ImageDataConversionTest, ConvertToCopiesOnlyTheRectangle)
{
    ImageData source;
    ASSERT_TRUE(source.CreateData(4, 3, 6, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            PutLittleEndian(source.PixelAddress(x, y), uint32_t(0x100 * y + x), 4);

    for (uint32_t format : {6u, 7u})
    {
        SCOPED_TRACE(format);
        // The second argument is the pitch (0 for the default), and the last four select the
        // rectangle at (1,1) of size 2 x 2, whose pixels hold 0x100 * y + x.
        std::unique_ptr<ImageData> part(source.ConvertTo(format, 0, 0, 0, 1, 1, 2, 2));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->GetWidth(), 2);
        EXPECT_EQ(part->GetHeight(), 2);
        // A format 7 result is expected to carry alpha 0xFF, a format 6 result none.
        uint32_t alpha = format == 7 ? 0xFF000000u : 0;
        EXPECT_EQ(part->GetPixel(0, 0), 0x101u | alpha);
        EXPECT_EQ(part->GetPixel(1, 0), 0x102u | alpha);
        EXPECT_EQ(part->GetPixel(0, 1), 0x201u | alpha);
        EXPECT_EQ(part->GetPixel(1, 1), 0x202u | alpha);
    }
}

TEST(ImageDataConversionTest, ConvertToSameFormatKeepsThePalette)
{
    ImageData source;
    ASSERT_TRUE(source.CreateData(2, 1, 1, 0));
    source.GetPalette().SetColor(1, 1, 2, 3);
    source.GetBuffer()[1] = 1;
    std::unique_ptr<ImageData> copy(source.ConvertTo(1, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    // A copy in the same format carries the palette, so index 1 still reads as 0xFF010203.
    EXPECT_EQ(copy->GetPixelARGB(1, 0), 0xFF010203u);
}

TEST(ImageDataConversionTest, WholeImagesConvertRowByRowWithPitch)
{
    ImageData source;
    // A pitch of 12 for 3 three-byte pixels leaves 3 padding bytes per row, and the result is
    // given a pitch of 16 for 12 bytes of pixels, so a conversion that ignores either pitch reads
    // or writes the wrong bytes.
    ASSERT_TRUE(source.CreateData(3, 2, 5, 12));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            PutLittleEndian(source.PixelAddress(x, y), uint32_t(0x10000 * (x + 1) + 0x100 * (y + 1) + 0x11), 3);
    std::unique_ptr<ImageData> wide(source.ConvertTo(7, 16, 0, 0, 0, 0, 0, 0));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->GetPitch(), 16);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(wide->GetPixel(x, y), 0xFF000000u | source.GetPixel(x, y)) << x << "," << y;
}

TEST(ImageDataConversionTest, PackedIndexSourcesReadFromTheTopLeft)
{
    ImageData bits;
    ASSERT_TRUE(bits.CreateData(3, 2, 12, 0));
    // One bit per pixel, high bit first, one byte per row: 0xA0 gives row 0 as 1,0,1 and 0x40
    // gives row 1 as 0,1,0.
    bits.GetBuffer()[0] = 0xA0;
    bits.GetBuffer()[1] = 0x40;
    bits.GetPalette().SetColor(0, 10, 20, 30);
    bits.GetPalette().SetColor(1, 40, 50, 60);
    ImageData indices;
    ASSERT_TRUE(indices.CreateData(3, 2, 1, 0));
    ASSERT_TRUE(bits.ConvertInto(&indices, 0, 0, 0, 0, 0, 0));
    const uint8_t expected[] = {1, 0, 1, 0, 1, 0};
    EXPECT_EQ(std::memcmp(indices.GetBuffer(), expected, 6), 0);
    EXPECT_EQ(indices.GetPalette().Red(1), 40);
    EXPECT_EQ(indices.GetPalette().Blue(0), 30);

    ImageData first;
    ASSERT_TRUE(first.CreateData(2, 1, 6, 0));
    // Row 1 from x = 1 holds indices 1 and 0, giving 0xFF28323C from (40,50,60) and 0xFF0A141E
    // from (10,20,30).
    ASSERT_TRUE(bits.ConvertInto(&first, 0, 0, 1, 1, 2, 1));
    EXPECT_EQ(first.GetPixel(0, 0), 0xFF28323Cu);
    EXPECT_EQ(first.GetPixel(1, 0), 0xFF0A141Eu);

    ImageData nibbles;
    ASSERT_TRUE(nibbles.CreateData(3, 1, 11, 0));
    // Four bits per pixel, high nibble first: the pixels are 2, F and 7, and entry 7 is pure
    // green.
    nibbles.GetBuffer()[0] = 0x2F;
    nibbles.GetBuffer()[1] = 0x70;
    nibbles.GetPalette().SetColor(15, 0xFF, 0, 0);
    nibbles.GetPalette().SetColor(7, 0, 0xFF, 0);
    const uint32_t to[] = {1, 3, 4, 5, 6};
    // Pure green seen as index 7, as 5-5-5 0x03E0, as 5-6-5 0x07E0, as 0x00FF00, and with alpha
    // 0xFF.
    const uint32_t third[] = {7, 0x03E0, 0x07E0, 0x00FF00, 0xFF00FF00};
    for (size_t i = 0; i < std::size(to); ++i)
    {
        ImageData target;
        ASSERT_TRUE(target.CreateData(3, 1, to[i], 0));
        ASSERT_TRUE(nibbles.ConvertInto(&target, 0, 0, 0, 0, 0, 0)) << to[i];
        EXPECT_EQ(target.GetPixel(2, 0), third[i]) << to[i];
    }
    std::unique_ptr<ImageData> red(nibbles.ConvertTo(5, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_NE(red, nullptr);
    // Pixel 1 is index F, which was set to pure red.
    EXPECT_EQ(red->GetPixel(1, 0), 0xFF0000u);
}

TEST(ImageDataConversionTest, ShortPalettesConvertMissingEntriesAsBlack)
{
    ViewerRecorder viewer;
    ImageData source;
    ASSERT_TRUE(source.CreateData(2, 1, 1, 0));
    Palette sixteen(16);
    sixteen.SetColor(3, 0xAA, 0xBB, 0xCC);
    source.SetPalette(sixteen);
    source.GetBuffer()[0] = 3;
    // Index 200 lies past the 16 entries, so it converts as black and a palette bounds message is
    // logged.
    source.GetBuffer()[1] = 200;
    std::unique_ptr<ImageData> rgb(source.ConvertTo(5, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->GetPixel(0, 0), 0xAABBCCu);
    EXPECT_EQ(rgb->GetPixel(1, 0), 0u);
    EXPECT_TRUE(viewer.ReceivedContaining("Palette::Green Index out of bounds (255 > 16)"));
}

TEST(ImageDataConversionTest, ConvertSelfTo)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(2, 1, 7, 0));
    uint8_t* buffer = image.GetBuffer();
    // A conversion to the same format with no key keeps the same buffer.
    EXPECT_TRUE(image.ConvertSelfTo(7, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(image.GetBuffer(), buffer);

    PutLittleEndian(image.PixelAddress(0, 0), 0x80123456, 4);
    PutLittleEndian(image.PixelAddress(1, 0), 0x80654321, 4);
    // With a key, the matching pixel's alpha becomes 0, the other pixel is unchanged, and the key
    // is stored on the image.
    EXPECT_TRUE(image.ConvertSelfTo(7, 0, 1, 0x123456, 0, 0, 0, 0));
    EXPECT_EQ(image.GetPixel(0, 0), 0x00123456u);
    EXPECT_EQ(image.GetPixel(1, 0), 0x80654321u);
    EXPECT_EQ(image.GetColorKey(), 0x123456u);

    EXPECT_TRUE(image.ConvertSelfTo(5, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(image.GetFormat(), 5u);
    // Format 5 uses 3 bytes per pixel, so two pixels need a pitch of 6, and the alpha is dropped.
    EXPECT_EQ(image.GetPitch(), 6);
    EXPECT_EQ(image.GetPixel(1, 0), 0x654321u);

    ImageData bits;
    ASSERT_TRUE(bits.CreateData(9, 1, 12, 0));
    // The high bit of byte 1 is pixel 8; after conversion it reads index 1 with that palette
    // entry's colour.
    bits.GetBuffer()[1] = 0x80;
    bits.GetPalette().SetColor(1, 1, 2, 3);
    EXPECT_TRUE(bits.ConvertSelfTo(1, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(bits.GetPixel(8, 0), 1u);
    EXPECT_EQ(bits.GetPixelARGB(8, 0), 0xFF010203u);
}

// Whole rows run through the row loops; each pixel must come out as it does
// alone, whatever its place in the row.
TEST(ImageDataConversionTest, WideRowsMatchSinglePixels)
{
    constexpr int Width = 37;
    constexpr int Height = 3;
    for (const ConversionCase& c : kCases)
    {
        // Failing cases and packed sources of format 11 and above are skipped, because pixels here
        // are written as whole bytes.
        if (!c.converts || c.from >= 11)
            continue;
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " key flag " << int(c.keyFlag));
        int sourceBytes = ImageData::BytesPerPixel(c.from);
        int targetBytes = ImageData::BytesPerPixel(c.to);
        ImageData source;
        // Pitches with 5 and 3 extra bytes keep rows from lining up with width times pixel size.
        ASSERT_TRUE(source.CreateData(Width, Height, c.from, Width * sourceBytes + 5));
        // A full 256-entry palette means any byte read as an index has a known colour.
        for (uint32_t i = 0; i < 256; ++i)
            source.GetPalette().SetColor(i, uint8_t(i * 3), uint8_t(i * 5), uint8_t(i * 7));
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
            {
                // Every fifth diagonal carries the case's own pixel, so keyed and special values
                // appear at many places in a row; the rest are spread values from multiplying the
                // coordinates.
                uint32_t value = (x + y) % 5 == 0 ? c.pixel : uint32_t(x * 0x9E3779B1u + y * 0x85EBCA77u);
                PutLittleEndian(source.PixelAddress(x, y), value, sourceBytes);
            }
        ImageData target;
        ASSERT_TRUE(target.CreateData(Width, Height, c.to, Width * targetBytes + 3));
        std::memset(target.GetBuffer(), 0xAB, target.GetDataSize());
        ASSERT_TRUE(source.ConvertInto(&target, c.keyFlag, c.key, 0, 0, 0, 0));
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
            {
                ImageData alone;
                ASSERT_TRUE(alone.CreateData(1, 1, c.from, 0));
                // The single pixel uses the same palette, so indexed sources map to the same
                // colours.
                alone.SetPalette(source.GetPalette());
                std::memcpy(alone.GetBuffer(), source.PixelAddress(x, y), size_t(sourceBytes));
                ImageData expected;
                ASSERT_TRUE(expected.CreateData(1, 1, c.to, 0));
                std::memset(expected.GetBuffer(), 0xAB, expected.GetDataSize());
                // Converting the pixel alone, with the same key and the same 0xAB fill, gives the
                // raw value the row conversion must match byte for byte.
                ASSERT_TRUE(alone.ConvertInto(&expected, c.keyFlag, c.key, 0, 0, 0, 0));
                ASSERT_EQ(GetRaw(target.PixelAddress(x, y), targetBytes), GetRaw(expected.GetBuffer(), targetBytes))
                    << x << "," << y;
            }
    }
}
