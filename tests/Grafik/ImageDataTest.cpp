/*
 * Tests ImageData's per-format lookups, buffer creation with packed and wider pitches, refusal of
 * bad sizes, borrowed buffers, raw and ARGB pixel reads, sub-byte addresses, copying, and the
 * messages logged by unsupported reads. Most tests call CreateData(width, height, format, pitch),
 * then check getters and addresses against numbers worked out by hand. Log output is caught by a
 * ViewerRecorder that lives for the length of the test.
 */
#include "Grafik/ImageData.h"

#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using QZ::Graphic::ImageData;
using namespace std::string_literals;

// Each row checks a format through the static lookups and through an image created in it at 5 x 3.
TEST(ImageDataTest, FormatTable)
{
    struct Row
    {
        uint32_t format;
        int lineBytesOf5;
        // depth is what a created image reports and depthOfFormat what the lookup returns; they
        // differ only for format 3, 15 against 16.
        int depth;
        int depthOfFormat;
        // Zero for the sub-byte formats 11 to 13, whose rows still round up to whole bytes: 5
        // pixels take 3 bytes at 4 bits, 1 at 1 bit, 2 at 2 bits.
        int bytesPerPixel;
        bool alpha;
        uint32_t paletteEntries;
    };
    // Formats 0, 10 and 14 give zero everywhere, yet CreateData still succeeds on them with an
    // empty buffer.
    const Row rows[] = {
        {0, 0, 0, 0, 0, false, 0},     {1, 5, 8, 8, 1, false, 256},    {2, 10, 16, 16, 2, true, 0},
        {3, 10, 15, 16, 2, false, 0},  {4, 10, 16, 16, 2, false, 0},   {5, 15, 24, 24, 3, false, 0},
        {6, 20, 32, 32, 4, false, 0},  {7, 20, 32, 32, 4, true, 0},    {8, 5, 8, 8, 1, true, 0},
        {9, 10, 16, 16, 2, true, 0},   {10, 0, 0, 0, 0, false, 0},     {11, 3, 4, 4, 0, false, 16},
        {12, 1, 1, 1, 0, false, 2},    {13, 2, 2, 2, 0, false, 4},     {14, 0, 0, 0, 0, false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(ImageData::LineBytesOf(row.format, 5), row.lineBytesOf5);
        EXPECT_EQ(ImageData::DepthOfFormat(row.format), row.depthOfFormat);
        EXPECT_EQ(ImageData::BytesPerPixel(row.format), row.bytesPerPixel);
        EXPECT_EQ(ImageData::FormatHasAlpha(row.format), row.alpha);

        ImageData image;
        // Pitch 0 asks for rows packed at the line length; for example, format 5 at width 5 gives
        // 15 bytes a row and 45 in all.
        ASSERT_TRUE(image.CreateData(5, 3, row.format, 0));
        EXPECT_EQ(image.GetDepth(), row.depth);
        EXPECT_EQ(image.GetLineBytes(), row.lineBytesOf5);
        EXPECT_EQ(image.GetPitch(), row.lineBytesOf5);
        EXPECT_EQ(image.GetDataSize(), size_t(row.lineBytesOf5) * 3);
        EXPECT_EQ(image.GetPalette().Count(), row.paletteEntries);
        EXPECT_EQ(image.HasPalette(), row.paletteEntries != 0);
        // A fresh buffer must be zero-filled.
        for (size_t i = 0; i < image.GetDataSize(); ++i)
            ASSERT_EQ(image.GetBuffer()[i], 0);
    }
}

// Depth 16 maps to format 4 rather than the alpha formats 2 or 9, and a depth without a layout,
// such as 0, 3 or 64, maps to 0.
TEST(ImageDataTest, FormatFromDepth)
{
    const int depths[] = {1, 2, 4, 8, 15, 16, 24, 32, 0, 3, 31, 64};
    const uint32_t formats[] = {12, 13, 11, 1, 3, 4, 5, 6, 0, 0, 0, 0};
    for (size_t i = 0; i < std::size(depths); ++i)
        EXPECT_EQ(ImageData::FormatFromDepth(depths[i]), formats[i]) << depths[i];
}

// Format 5 at width 10 has 30 line bytes, padded here to a pitch of 32, so the data size counts 32
// x 10 = 320 and the line data 30 x 10 = 300.
TEST(ImageDataTest, CreateDataWithWiderPitch)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(10, 10, 5, 32));
    EXPECT_EQ(image.GetPitch(), 32);
    EXPECT_EQ(image.GetLineBytes(), 30);
    EXPECT_EQ(image.GetDataSize(), 320u);
    EXPECT_EQ(image.GetLineDataSize(), 300u);
    EXPECT_EQ(image.GetSize(), Point(10, 10));
    // Row 2 starts at 2 x 32 = 64; row 10 is past the last row and gives the buffer start; pixel
    // (3, 2) lies 3 x 3 bytes into its row.
    EXPECT_EQ(image.GetRow(2), image.GetBuffer() + 64);
    EXPECT_EQ(image.GetRow(10), image.GetBuffer());
    EXPECT_EQ(image.PixelAddress(3, 2), image.GetBuffer() + 64 + 9);
}

// Negative sizes, line bytes overflowing int (INT_MAX x 4, or 2^30 x 4 = 2^32) and pitches below
// the line bytes (3 < 16) or negative must all fail.
TEST(ImageDataTest, CreateDataRefusesBadSizes)
{
    struct Case
    {
        int width, height, pitch;
        uint32_t format;
    };
    const Case cases[] = {
        {-1, 4, 0, 5},        {4, -1, 0, 5},          {INT_MIN, 1, 0, 7}, {INT_MAX, 1, 0, 7},
        {1 << 30, 4, 0, 6},   {4, 4, 3, 6},           {4, 4, -16, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " pitch " << c.pitch);
        ImageData image;
        // After a refusal the image stays empty: pixel (0, 0) reads 0 and a copy of it has no
        // data.
        EXPECT_FALSE(image.CreateData(c.width, c.height, c.format, c.pitch));
        EXPECT_EQ(image.GetBuffer(), nullptr);
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_EQ(image.GetHeight(), 0);
        EXPECT_EQ(image.GetPixel(0, 0), 0u);
        ImageData copy(image);
        EXPECT_EQ(copy.GetDataSize(), 0u);
    }
}

TEST(ImageDataTest, BorrowedBufferStaysTheCallers)
{
    std::vector<uint8_t> pixels(4 * 2 * 3, 0x5A);
    {
        ImageData image;
        // SetData(width, height, pitch, format, buffer) uses the caller's memory; pitch 0 again
        // means packed, 4 x 3 = 12.
        image.SetData(4, 2, 0, 5, pixels.data());
        EXPECT_EQ(image.GetPitch(), 12);
        EXPECT_EQ(image.GetBuffer(), pixels.data());
        EXPECT_EQ(image.GetPixel(1, 1), 0x5A5A5Au);
        // CreateData swaps the borrowed buffer for one of the image's own; a later SetData keeps
        // its explicit pitch.
        ASSERT_TRUE(image.CreateData(2, 2, 7, 0));
        EXPECT_NE(image.GetBuffer(), pixels.data());
        image.SetData(4, 2, 16, 5, pixels.data());
        EXPECT_EQ(image.GetPitch(), 16);
    }
    // The caller's bytes must be as they were once the image is gone.
    EXPECT_EQ(pixels[0], 0x5A);
}

TEST(ImageDataTest, GetPixelARGB)
{
    struct Case
    {
        uint32_t format;
        std::vector<uint8_t> bytes;
        uint32_t raw;
        uint32_t argb;
    };
    // Bytes are little-endian; ARGB expands channels to 8 bits: format 2 takes its top bit as
    // alpha, 5-bit 16 becomes 0x83 and 6-bit green 32 becomes 0x81, format 6 ignores its top byte
    // while format 7 keeps it as alpha, and format 9 doubles four nibbles, so 0xF48F becomes
    // 0xFF4488FF.
    const Case cases[] = {
        {2, {0xFF, 0x7F}, 0x7FFF, 0x00FFFFFF},
        {2, {0x00, 0x80}, 0x8000, 0xFF000000},
        {3, {0x1F, 0x00}, 0x001F, 0xFF0000FF},
        {3, {0x10, 0x00}, 0x0010, 0xFF000083},
        {4, {0x00, 0xF8}, 0xF800, 0xFFFF0000},
        {4, {0x00, 0x04}, 0x0400, 0xFF008100},
        {5, {0x56, 0x34, 0x12}, 0x123456, 0xFF123456},
        {6, {0x56, 0x34, 0x12, 0x00}, 0x00123456, 0xFF123456},
        {7, {0x56, 0x34, 0x12, 0x80}, 0x80123456, 0x80123456},
        {9, {0x8F, 0xF4}, 0xF48F, 0xFF4488FF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " raw " << std::hex << c.raw);
        ImageData image;
        ASSERT_TRUE(image.CreateData(2, 1, c.format, 0));
        // Writing pixel 1 while pixel 0 stays zero shows reads and writes use the right stride.
        std::memcpy(image.PixelAddress(1, 0), c.bytes.data(), c.bytes.size());
        EXPECT_EQ(image.GetPixel(1, 0), c.raw);
        EXPECT_EQ(image.GetPixelARGB(1, 0), c.argb);
        EXPECT_EQ(image.GetPixel(0, 0), 0u);
    }
}

TEST(ImageDataTest, IndexedPixelsReadThePalette)
{
    ImageData image;
    // At width 3 byte 4 is pixel (1, 1); its ARGB value is palette entry 7 with opaque alpha.
    ASSERT_TRUE(image.CreateData(3, 2, 1, 0));
    image.GetPalette().SetColor(7, 0x11, 0x22, 0x33);
    image.GetBuffer()[4] = 7;
    EXPECT_EQ(image.GetPixel(1, 1), 7u);
    EXPECT_EQ(image.GetPixelARGB(1, 1), 0xFF112233u);
}

// Coordinates past any edge, negative ones included, read pixel (0, 0), and a negative row gives
// the buffer start.
TEST(ImageDataTest, OutsideReadsTheFirstPixel)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(3, 2, 6, 0));
    reinterpret_cast<uint32_t*>(image.GetBuffer())[0] = 0x01020304;
    EXPECT_EQ(image.GetPixel(3, 0), 0x01020304u);
    EXPECT_EQ(image.GetPixel(0, 2), 0x01020304u);
    EXPECT_EQ(image.GetPixel(-1, 1), 0x01020304u);
    EXPECT_EQ(image.PixelAddress(0, -1), image.GetBuffer());
}

// At width 20 a row takes 3 bytes at 1 bit, 10 at 4 bits and 5 at 2 bits; pixel (9, 1) addresses
// its byte: row start plus 9 / 8, 9 / 2 or 9 / 4.
TEST(ImageDataTest, SubByteAddresses)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(20, 2, 12, 0));
    EXPECT_EQ(image.PixelAddress(9, 1), image.GetBuffer() + 3 + 1);
    ASSERT_TRUE(image.CreateData(20, 2, 11, 0));
    EXPECT_EQ(image.PixelAddress(9, 1), image.GetBuffer() + 10 + 4);
    ASSERT_TRUE(image.CreateData(20, 2, 13, 0));
    EXPECT_EQ(image.PixelAddress(9, 1), image.GetBuffer() + 5 + 2);
}

// Source rows padded to pitch 8 are packed to the line length 3 by both copy and assignment, with
// key, key flag and palette kept.
TEST(ImageDataTest, CopyPacksRowsAndKeepsKeyAndPalette)
{
    ImageData source;
    ASSERT_TRUE(source.CreateData(3, 2, 1, 8));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            *source.PixelAddress(x, y) = uint8_t(10 * y + x + 1);
    source.GetPalette().SetColor(2, 9, 8, 7);
    source.SetColorKey(0x123456);
    source.SetKeyFlag(1);

    ImageData copy(source);
    EXPECT_EQ(copy.GetPitch(), 3);
    EXPECT_EQ(copy.GetColorKey(), 0x123456u);
    EXPECT_EQ(copy.GetKeyFlag(), 1);
    EXPECT_TRUE(copy.GetPalette() == source.GetPalette());
    const uint8_t expected[] = {1, 2, 3, 11, 12, 13};
    EXPECT_EQ(std::memcmp(copy.GetBuffer(), expected, 6), 0);

    ImageData assigned;
    assigned = source;
    EXPECT_EQ(std::memcmp(assigned.GetBuffer(), expected, 6), 0);
    // Self-assignment keeps the data, and the assigned image owns a buffer apart from the source.
    assigned = assigned;
    EXPECT_EQ(std::memcmp(assigned.GetBuffer(), expected, 6), 0);
    EXPECT_NE(assigned.GetBuffer(), source.GetBuffer());
}

// Format 11 has no pixel read: both reads give 0 and log a message; the s suffix keeps the
// trailing NUL inside the expected string.
TEST(ImageDataTest, UnsupportedFormatsAndMissingPaletteLog)
{
    ViewerRecorder viewer;
    ImageData image;
    ASSERT_TRUE(image.CreateData(2, 2, 11, 0));
    EXPECT_EQ(image.GetPixel(0, 0), 0u);
    EXPECT_EQ(image.GetPixelARGB(0, 0), 0u);
    EXPECT_TRUE(viewer.Received("ImageData::GetPixel unsupported format 11\n\n\0"s));

    // Format 8 has no palette entries, so byte 0x40 logs index 64 against a count of 0 for red and
    // blue and reads as opaque black.
    ASSERT_TRUE(image.CreateData(2, 2, 8, 0));
    image.GetBuffer()[0] = 0x40;
    EXPECT_EQ(image.GetPixelARGB(0, 0), 0xFF000000u);
    EXPECT_TRUE(viewer.ReceivedContaining("Palette::Red Index out of bounds (64 > 0)"));
    EXPECT_TRUE(viewer.ReceivedContaining("Palette::Blue Index out of bounds (64 > 0)"));
}
