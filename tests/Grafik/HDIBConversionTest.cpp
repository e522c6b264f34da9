/*
 * Tests the conversion between ImageData and packed DIBs held in Windows global memory blocks. It
 * covers round trips at each format and at widths 1..5, reading hand-built bottom-up, top-down,
 * bitfield and 12-byte core headers, the layout that is written, the refusal of blocks whose size
 * or fields don't match their header, and random byte changes. The helpers copy byte vectors into
 * movable global blocks and back, and every block a test allocates is freed with GlobalFree.
 */
#include "Grafik/HDIBConversion.h"
#include "LittleEndian.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using QZ::Graphic::ImageData;

namespace
{
// A movable block holding the bytes.
HGLOBAL Block(const std::vector<uint8_t>& bytes)
{
    // A movable block has to be locked to get a pointer and unlocked once the copy is done.
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(handle), bytes.data(), bytes.size());
    GlobalUnlock(handle);
    return handle;
}

std::vector<uint8_t> Bytes(HGLOBAL handle)
{
    // Copies GlobalSize bytes, which may be more than was asked for when the block was made.
    std::vector<uint8_t> bytes(GlobalSize(handle));
    std::memcpy(bytes.data(), GlobalLock(handle), bytes.size());
    GlobalUnlock(handle);
    return bytes;
}

// An information header with room for colours entries and the bits.
std::vector<uint8_t> InfoBitmap(int width, int height, int bits, uint32_t compression, uint32_t colours,
                                size_t bitsBytes)
{
    // Builds a 40-byte information header followed by colours 4-byte table entries and the bits.
    // The header fields are the size at 0, width at 4, signed height at 8 (negative means
    // top-down), planes at 12, bit count at 14, compression at 16 and colours used at 32.
    std::vector<uint8_t> b(40 + colours * 4 + bitsBytes, 0);
    PutU32(b, 0, 40);
    PutU32(b, 4, uint32_t(width));
    PutU32(b, 8, uint32_t(height));
    b[12] = 1;
    b[14] = uint8_t(bits);
    PutU32(b, 16, compression);
    PutU32(b, 32, colours);
    return b;
}

ImageData Pattern(uint32_t format, int width, int height)
{
    ImageData data;
    EXPECT_TRUE(data.CreateData(width, height, format, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < data.GetLineBytes(); ++x)
            data.GetRow(y)[x] = uint8_t(x * 29 + y * 83 + 5);
    if (data.GetDepth() <= 8)
    {
        // Depths up to 8 get a full 256-entry table whose green entry i is 3i mod 256, so entry 1
        // can be checked after the round trip.
        Palette palette(256);
        for (uint32_t i = 0; i < 256; ++i)
            palette.SetColor(i, uint8_t(i), uint8_t(i * 3), uint8_t(255 - i));
        data.SetPalette(palette);
    }
    return data;
}
}

TEST(HDIBConversion, RoundTripsEveryDepth)
{
    struct Case
    {
        uint32_t format, readFormat;
    };
    // A 5-6-5 source is expected to come back as 5-5-5; the other formats keep their format.
    const Case cases[] = {{QZ::Graphic::FormatP1, QZ::Graphic::FormatP1},
                          {QZ::Graphic::FormatP4, QZ::Graphic::FormatP4},
                          {QZ::Graphic::FormatP8, QZ::Graphic::FormatP8},
                          {QZ::Graphic::FormatX1R5G5B5, QZ::Graphic::FormatX1R5G5B5},
                          {QZ::Graphic::FormatR5G6B5, QZ::Graphic::FormatX1R5G5B5},
                          {QZ::Graphic::FormatR8G8B8, QZ::Graphic::FormatR8G8B8},
                          {QZ::Graphic::FormatX8R8G8B8, QZ::Graphic::FormatX8R8G8B8}};
    for (const Case& c : cases)
        for (int width = 1; width <= 5; ++width)
        {
            SCOPED_TRACE("format " + std::to_string(c.format) + " width " + std::to_string(width));
            ImageData source = Pattern(c.format, width, 3);
            HGLOBAL handle = CreateHDIBFromImage(source);
            ASSERT_NE(handle, nullptr);
            ImageData back = CreateImageDataFromHDIB(handle);
            GlobalFree(handle);
            ASSERT_EQ(back.GetFormat(), c.readFormat);
            ASSERT_EQ(back.GetWidth(), width);
            ASSERT_EQ(back.GetHeight(), 3);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < width; ++x)
                {
                    uint32_t want = source.GetPixel(x, y);
                    if (c.format == QZ::Graphic::FormatR5G6B5)
                        want = (want >> 6) << 5 | (want & 0x1F);
                    EXPECT_EQ(back.GetPixel(x, y), want) << x << "," << y;
                }
            if (source.GetDepth() <= 8)
            {
                EXPECT_EQ(back.GetPalette().Green(1), source.GetPalette().Green(1));
            }
        }
}

TEST(HDIBConversion, ReadsTheStoredLayouts)
{
    // Bottom-up 8-bit 3 x 2: rows of 4 bytes, the first stored row is image row 1.
    std::vector<uint8_t> b = InfoBitmap(3, 2, 8, 0, 16, 8);
    // Bits start after the header and 16 table entries. Rows are 3 bytes padded to 4, so byte 0 is
    // the first stored row, image row 1, and byte 4 is image row 0.
    b[40 + 4 * 16 + 0] = 7;
    b[40 + 4 * 16 + 4] = 9;
    b[40 + 4 * 5 + 2] = 200; // red of entry 5
    HGLOBAL handle = Block(b);
    ImageData image = CreateImageDataFromHDIB(handle);
    GlobalFree(handle);
    EXPECT_EQ(image.GetPixel(0, 1), 7u);
    EXPECT_EQ(image.GetPixel(0, 0), 9u);
    EXPECT_EQ(image.GetPalette().Red(5), 200);
    EXPECT_EQ(image.GetPalette().Red(100), 0) << "entries past the colours used stay black";

    // Top-down 24-bit, rows in stored order.
    b = InfoBitmap(1, -2, 24, 0, 0, 8);
    b[40] = 1;
    b[44] = 2;
    handle = Block(b);
    image = CreateImageDataFromHDIB(handle);
    GlobalFree(handle);
    ASSERT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetPixel(0, 0), 1u);
    EXPECT_EQ(image.GetPixel(0, 1), 2u);

    // 16 bits with 5-6-5 masks: 0xFFFF reads as 0x7FFF.
    b = InfoBitmap(2, 1, 16, 3, 0, 12 + 4);
    // With compression 3 the three 4-byte masks follow the header and the pixels start at byte 52.
    PutU32(b, 40, 0xF800);
    PutU32(b, 44, 0x07E0);
    PutU32(b, 48, 0x001F);
    b[52] = b[53] = 0xFF;
    handle = Block(b);
    image = CreateImageDataFromHDIB(handle);
    GlobalFree(handle);
    EXPECT_EQ(image.GetPixel(0, 0), 0x7FFFu);

    // A null handle yields an empty image with FormatNone.
    EXPECT_EQ(CreateImageDataFromHDIB(nullptr).GetFormat(), QZ::Graphic::FormatNone);
}

// The 12-byte core header: u16 width and height, bit count at offset 10,
// a table of 3-byte entries, rows bottom-up. Each block must read as the
// same bitmap behind a 40-byte header does.
TEST(HDIBConversion, ReadsTheCoreHeaderAsTheInformationHeader)
{
    struct Case
    {
        int bits;
        uint16_t colours;
        uint32_t format;
    };
    const Case cases[] = {{1, 2, QZ::Graphic::FormatP1},
                          {4, 16, QZ::Graphic::FormatP4},
                          {8, 256, QZ::Graphic::FormatP8},
                          {24, 0, QZ::Graphic::FormatR8G8B8}};
    const int width = 5;
    const int height = 3;
    for (const Case& c : cases)
    {
        SCOPED_TRACE("bits " + std::to_string(c.bits));
        // Rows are rounded up to whole 32-bit words: width 5 takes 4 bytes at 1 and 4 bits, 8
        // bytes at 8 bits, and 16 bytes at 24 bits.
        size_t stride = size_t((width * c.bits + 31) / 32 * 4);
        std::vector<uint8_t> info = InfoBitmap(width, height, c.bits, 0, 0, stride * height);
        // The information header was built with 0 colours used, so its table is inserted here at
        // the full size for the depth.
        info.insert(info.begin() + 40, size_t(c.colours) * 4, 0);
        std::vector<uint8_t> core(12 + size_t(c.colours) * 3 + stride * height, 0);
        PutU32(core, 0, 12);
        PutU16(core, 4, width);
        PutU16(core, 6, height);
        PutU16(core, 8, 1);
        PutU16(core, 10, uint16_t(c.bits));
        // For a core header the count is 2^bits up to 8 bits and 0 at 24, with 3 bytes per table
        // entry.
        EXPECT_EQ(DibColorCount(core.data()), c.colours);
        EXPECT_EQ(DibPaletteSize(core.data()), c.colours * 3);
        for (uint32_t i = 0; i < c.colours; ++i)
            for (int k = 0; k < 3; ++k)
            {
                // Both tables get the same blue, green, red bytes. Entry 1 gets 3 + 0 + 7 = 10
                // blue, 3 + 101 + 7 = 111 green and 3 + 202 + 7 = 212 red, the values checked
                // below; the fourth byte of each information entry stays 0.
                uint8_t value = uint8_t(i * 3 + uint32_t(k) * 101 + 7);
                core[12 + i * 3 + size_t(k)] = value;
                info[40 + i * 4 + size_t(k)] = value;
            }
        for (size_t i = 0; i < stride * height; ++i)
        {
            // The first bits byte is 3, so it must land in the image's bottom row.
            uint8_t value = uint8_t(i * 41 + 3);
            core[12 + size_t(c.colours) * 3 + i] = value;
            info[40 + size_t(c.colours) * 4 + i] = value;
        }
        HGLOBAL coreHandle = Block(core);
        HGLOBAL infoHandle = Block(info);
        ImageData fromCore = CreateImageDataFromHDIB(coreHandle);
        ImageData fromInfo = CreateImageDataFromHDIB(infoHandle);
        GlobalFree(coreHandle);
        GlobalFree(infoHandle);
        ASSERT_EQ(fromCore.GetFormat(), c.format);
        ASSERT_EQ(fromCore.GetWidth(), width);
        ASSERT_EQ(fromCore.GetHeight(), height);
        ASSERT_EQ(fromInfo.GetFormat(), c.format);
        for (int y = 0; y < height; ++y)
            EXPECT_EQ(memcmp(fromCore.GetRow(y), fromInfo.GetRow(y), size_t(fromCore.GetLineBytes())), 0) << y;
        EXPECT_EQ(fromCore.GetPalette(), fromInfo.GetPalette());
        if (c.colours)
        {
            EXPECT_EQ(fromCore.GetPalette().Blue(1), 10);
            EXPECT_EQ(fromCore.GetPalette().Green(1), 111);
            EXPECT_EQ(fromCore.GetPalette().Red(1), 212);
        }
        // The first stored row is the image's bottom row.
        EXPECT_EQ(fromCore.GetRow(height - 1)[0], 3);

        // A block one byte shorter than its header requires is refused.
        std::vector<uint8_t> cut(core.begin(), core.end() - 1);
        HGLOBAL cutHandle = Block(cut);
        EXPECT_EQ(CreateImageDataFromHDIB(cutHandle).GetFormat(), QZ::Graphic::FormatNone) << "one byte short";
        GlobalFree(cutHandle);
    }
}

TEST(HDIBConversion, WritesHeaderTableAndBottomRowFirst)
{
    ImageData image = Pattern(QZ::Graphic::FormatP8, 3, 2);
    HGLOBAL handle = CreateHDIBFromImage(image);
    ASSERT_NE(handle, nullptr);
    // 40 header bytes, 256 entries of 4 bytes, and two 3-byte rows padded to 4 bytes each.
    EXPECT_EQ(GlobalSize(handle), 40u + 1024 + 8);
    std::vector<uint8_t> b = Bytes(handle);
    GlobalFree(handle);
    EXPECT_EQ(DibColorCount(b.data()), 256);
    EXPECT_EQ(DibPaletteSize(b.data()), 1024);
    // Rows are written bottom-up, so image row 1 comes first.
    EXPECT_EQ(b[40 + 1024], image.GetRow(1)[0]);
    EXPECT_EQ(b[40 + 1024 + 4], image.GetRow(0)[0]);

    handle = CreateHDIBFromImage(Pattern(QZ::Graphic::FormatX1R5G5B5, 2, 2));
    b = Bytes(handle);
    GlobalFree(handle);
    // The bit count at offset 14 is 16 and the compression at 16 is 0.
    EXPECT_EQ(b[14], 16);
    EXPECT_EQ(b[16], 0) << "5-5-5 is plain BI_RGB";

    handle = CreateHDIBFromImage(Pattern(QZ::Graphic::FormatP2, 4, 1));
    ASSERT_NE(handle, nullptr) << "depth 2: header and zero bits";
    GlobalFree(handle);
    // An empty ImageData gives no block.
    EXPECT_EQ(CreateHDIBFromImage(ImageData()), nullptr);
}

TEST(HDIBConversion, RefusesBlocksThatDoNotHoldWhatTheirHeaderSays)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each variant breaks one rule: 300 colours in an 8-bit table, compression 1, a header size of
    // 20, a width of 16385, a height of INT_MIN, a 32-bit row of 2^31 - 1 pixels whose byte count
    // overflows, a width of 0, 7 bits per pixel, bitfield masks past the end, and a 2-byte block
    // shorter than any header.
    std::vector<uint8_t> good = InfoBitmap(4, 4, 8, 0, 0, 16);
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 40);
    std::vector<uint8_t> colours = InfoBitmap(4, 4, 8, 0, 300, 16);
    std::vector<uint8_t> rle = InfoBitmap(4, 4, 8, 1, 0, 16);
    std::vector<uint8_t> header20 = good;
    PutU32(header20, 0, 20);
    std::vector<uint8_t> huge = InfoBitmap(16385, 1, 8, 0, 0, 16);
    std::vector<uint8_t> tall = InfoBitmap(1, int(0x80000000u), 8, 0, 0, 16);
    std::vector<uint8_t> wide = InfoBitmap(0x7FFFFFFF, 1, 32, 0, 0, 16);
    std::vector<uint8_t> zero = InfoBitmap(0, 4, 8, 0, 0, 16);
    std::vector<uint8_t> bits7 = InfoBitmap(4, 4, 7, 0, 0, 16);
    std::vector<uint8_t> masksMissing = InfoBitmap(1, 1, 16, 3, 0, 4);
    std::vector<uint8_t> tiny = {40, 0};
    const Case cases[] = {{"one byte short", truncated}, {"header only", headerOnly}, {"300 colours", colours},
                          {"RLE", rle},   {"header 20", header20},  {"width 16385", huge},
                          {"height -2^31", tall}, {"width 2^31-1", wide}, {"width 0", zero},
                          {"7 bits", bits7}, {"masks past the end", masksMissing}, {"two bytes", tiny}};
    ViewerRecorder viewer;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clearing the recorder means the message check sees only what this case logged.
        viewer.Clear();
        HGLOBAL handle = Block(c.bytes);
        // GlobalSize may round up; only what the block holds counts.
        ImageData image = CreateImageDataFromHDIB(handle);
        GlobalFree(handle);
        EXPECT_EQ(image.GetFormat(), QZ::Graphic::FormatNone);
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_TRUE(viewer.ReceivedContaining("HDIB unsupported"));
    }
}

TEST(HDIBConversion, MutatedBlocksLoadOrFailCleanly)
{
    HGLOBAL source = CreateHDIBFromImage(Pattern(QZ::Graphic::FormatP4, 5, 3));
    const std::vector<uint8_t> good = Bytes(source);
    GlobalFree(source);
    // A linear congruential generator with a fixed seed makes all 500 runs repeat identically.
    uint32_t seed = 99;
    for (int run = 0; run < 500; ++run)
    {
        std::vector<uint8_t> bytes = good;
        seed = seed * 1664525u + 1013904223u;
        // The top two bits of the seed give 1 to 4 changed bytes per run.
        for (int flips = 1 + int(seed >> 30); flips > 0; --flips)
        {
            seed = seed * 1664525u + 1013904223u;
            // Mostly the header, where a flip changes what is trusted.
            size_t at = (seed >> 8) % (seed & 1 ? 56 : bytes.size());
            bytes[at] = uint8_t(seed >> 20);
        }
        // Every seventh run also cuts a random length from the end of the block.
        if (run % 7 == 0)
            bytes.resize(bytes.size() - (seed >> 10) % bytes.size());
        if (bytes.empty())
            continue;
        HGLOBAL handle = Block(bytes);
        ImageData image = CreateImageDataFromHDIB(handle);
        GlobalFree(handle);
        // A block that still loads must report a positive width; any other outcome is acceptable
        // as long as the call returns.
        if (image.GetFormat() != QZ::Graphic::FormatNone)
        {
            EXPECT_GT(image.GetWidth(), 0);
        }
    }
}
