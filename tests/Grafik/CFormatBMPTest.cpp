/*
 * Builds BMP files byte by byte, loads them from a temporary file, and checks the decoded pixels,
 * palettes and formats; it also saves images to check the written bytes and the round trip.
 * BmpFile writes the 54 bytes of file and info header and takes everything after them (bit-field
 * masks, colour table and pixels) as one block, so each test supplies those in order. Load wraps
 * LoadSet, checks the format name, the single frame and the absent mask, and detaches the first
 * image. Further tests feed broken run-length streams, bad headers, mutated files and headers that
 * declare more pixels than the file holds.
 */
#include "ImageFileFixtures.h"

#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <climits>

using QZ::Graphic::ImageData;
using namespace fixtures;

namespace
{
// The info-header fields the tests vary. Width and height are signed because a negative height
// marks rows stored top down; the defaults describe a 2 × 2, 24-bit, uncompressed image.
struct BmpHeader
{
    int32_t width = 2;
    int32_t height = 2;
    uint32_t bits = 24;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
};

// The pixels start after the masks of bit fields and the colour table that
// afterHeader holds in front of them.
Bytes BmpFile(const BmpHeader& h, const std::vector<uint8_t>& afterHeader)
{
    // Table size a depth implies: 2 to the bit count up to 8 bits and none above, so 8 bits gives
    // 256 and 24 bits gives 0.
    uint32_t full = h.bits <= 8 ? 1u << h.bits : 0;
    // A colorsUsed of zero, or one above that size, falls back to the full table. So {1 bit,
    // colorsUsed 999} still places the pixels after 2 entries, while {8 bits, 16} places them
    // after 16.
    uint32_t entries = h.colorsUsed == 0 || h.colorsUsed > full ? full : h.colorsUsed;
    // 14 bytes of file header plus 40 of info header, 12 more for three masks under compression 3,
    // and 4 per table entry. An 8-bit file with 256 entries starts its pixels at 54 + 1024 = 1078,
    // and a 5-6-5 bit-field file at 66.
    uint32_t pixelOffset = 54 + (h.compression == 3 ? 12 : 0) + 4 * entries;
    Bytes b;
    // The file-size field and the reserved bytes stay zero, and the loads below still succeed with
    // them so.
    b.Text("BM").U32(0).U32(0).U32(pixelOffset);
    // 40 is the info-header size. The signed sides go out as their two's-complement bits, so a
    // height of -2 is written as 0xFFFFFFFE; 1 is the plane count.
    b.U32(40).U32(uint32_t(h.width)).U32(uint32_t(h.height)).U16(1).U16(h.bits);
    // Compression, then zero for image size and both resolutions, then colorsUsed, then zero for
    // important colours.
    b.U32(h.compression).U32(0).U32(0).U32(0).U32(h.colorsUsed).U32(0);
    // The block is appended as it is, with no check that its length fits pixelOffset or the
    // declared size; that is what lets the tests write short or overlong data.
    b.Append(afterHeader);
    return b;
}

// A colour table of count entries, entry i = (red i, green 2i, blue 3i).
std::vector<uint8_t> Table(uint32_t count)
{
    Bytes t;
    // Each entry is written blue, green, red, reserved. Entry 15 goes out as 45, 30, 15, 0 and
    // reads back as 0xFF0F1E2D.
    for (uint32_t i = 0; i < count; ++i)
        t.U8(3 * i).U8(2 * i).U8(i).U8(0);
    return t;
}

// Returns null only when LoadSet refuses the file. The format name, frame count and mask checks
// are EXPECTs, so the caller still gets the image when one of them fails.
std::unique_ptr<ImageData> Load(const std::vector<uint8_t>& bytes)
{
    TempFile file("load.bmp");
    file.Write(bytes);
    std::string format;
    std::unique_ptr<ImageSet> set = LoadSet(file, &format);
    if (!set)
        return nullptr;
    EXPECT_EQ(format, "BMP Image");
    EXPECT_EQ(set->FrameCount(), 1u);
    EXPECT_EQ(set->GetFrame(0)->layers[0]->mask, nullptr);
    // The detached image is taken into a unique_ptr, so the caller owns it once the set is
    // destroyed at the end of this function.
    return std::unique_ptr<ImageData>(set->DetachImage(0, 0));
}
}

TEST(CFormatBMPTest, SaveAndLoadEveryWritableFormat)
{
    // Each format the saver accepts is saved at widths 1, 3, 5 and 8 and must come back with
    // identical pixels and palette.
    for (uint32_t format : {1u, 3u, 5u, 6u, 11u, 12u})
        for (int width : {1, 3, 5, 8})
        {
            SCOPED_TRACE(testing::Message() << "format " << format << " width " << width);
            std::unique_ptr<ImageData> image = Pattern(width, 3, format);
            // For format 3 the top bit of the high byte of each two-byte pixel is cleared before
            // saving, so only the lower 15 bits take part in the comparison.
            if (format == 3)
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < width; ++x)
                        image->GetRow(y)[x * 2 + 1] &= 0x7F;
            // A distinct colour per entry makes the final palette comparison fail if entries are
            // dropped or reordered. The loop does nothing when the palette has no entries.
            for (uint32_t i = 0; i < image->GetPalette().Count(); ++i)
                image->GetPalette().SetColor(i, uint8_t(i), uint8_t(255 - i), uint8_t(i * 3));
            TempFile file("round.bmp");
            ASSERT_TRUE(ImageFormatManager::Instance().SaveData(file.Path(), image.get()));
            std::vector<uint8_t> bytes = file.Read();
            // Stored rows are padded to a multiple of 4: 9 line bytes become (9 + 3) / 4 * 4 = 12.
            uint32_t rowBytes = (uint32_t(image->GetLineBytes()) + 3) / 4 * 4;
            uint32_t entries = image->GetPalette().Count();
            // Saved files carry no masks, so the size is the 54 header bytes, 4 per palette entry
            // and three padded rows.
            ASSERT_EQ(bytes.size(), 54 + 4 * entries + 3 * rowBytes);
            // Low 16 bits of the pixel offset at byte 10 and of the file size at byte 2. Unlike
            // BmpFile, the saver fills in the size field.
            EXPECT_EQ(bytes[10] | bytes[11] << 8, int(54 + 4 * entries));
            EXPECT_EQ(bytes[2] | bytes[3] << 8, int(bytes.size()));
            std::unique_ptr<ImageData> loaded = Load(bytes);
            ASSERT_NE(loaded, nullptr);
            EXPECT_TRUE(SamePixels(*loaded, *image));
            EXPECT_TRUE(loaded->GetPalette() == image->GetPalette());
        }
}

TEST(CFormatBMPTest, SavedLayout)
{
    auto image = std::make_unique<ImageData>();
    ASSERT_TRUE(image->CreateData(5, 2, 12, 0));
    image->GetRow(0)[0] = 0xF0;
    image->GetRow(1)[0] = 0x08;
    TempFile file("layout.bmp");
    ASSERT_TRUE(ImageFormatManager::Instance().SaveData(file.Path(), image.get()));
    std::vector<uint8_t> bytes = file.Read();
    // 70 = 54 header bytes, plus a 2-entry table of 8 bytes, plus two rows of one data byte each
    // padded to 4. So the pixels start at 62, and byte 28, the low byte of the bit count, is 1.
    ASSERT_EQ(bytes.size(), 70u);
    EXPECT_EQ(bytes[10], 62);
    EXPECT_EQ(bytes[28], 1);
    // The bottom row is stored first: row 1's 0x08 comes before row 0's 0xF0.
    const uint8_t rows[] = {0x08, 0, 0, 0, 0xF0, 0, 0, 0};
    EXPECT_EQ(memcmp(bytes.data() + 62, rows, 8), 0);

    // The same object recreated as 2 × 1 in format 3 must be written with bit count 16 and a zero
    // compression byte at 30, so no bit-field masks follow the header.
    ASSERT_TRUE(image->CreateData(2, 1, 3, 0));
    ASSERT_TRUE(ImageFormatManager::Instance().SaveData(file.Path(), image.get()));
    bytes = file.Read();
    EXPECT_EQ(bytes[28], 16);
    EXPECT_EQ(bytes[30], 0);
}

TEST(CFormatBMPTest, ShortPalettesAreNamedByColorsUsed)
{
    auto image = std::make_unique<ImageData>();
    ASSERT_TRUE(image->CreateData(3, 1, 1, 0));
    // A 16-entry palette on a format-1 image. The saver writes a short table that colorsUsed
    // names, and the loader must read exactly that table, so index 15 keeps its colour 1, 2, 3.
    Palette sixteen(16);
    sixteen.SetColor(15, 1, 2, 3);
    image->SetPalette(sixteen);
    image->GetBuffer()[2] = 15;
    TempFile file("short.bmp");
    ASSERT_TRUE(ImageFormatManager::Instance().SaveData(file.Path(), image.get()));
    std::unique_ptr<ImageData> loaded = Load(file.Read());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPixel(2, 0), 15u);
    EXPECT_EQ(loaded->GetPixelARGB(2, 0), 0xFF010203u);
}

TEST(CFormatBMPTest, StoredRowOrderAndPadding)
{
    // 3 × 2, 24 bits: rows of 9 bytes and 3 pad bytes, bottom row first.
    Bytes pixels;
    pixels.U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).U8(7).U8(8).U8(9).U8(0).U8(0).U8(0);
    pixels.U8(11).U8(12).U8(13).U8(14).U8(15).U8(16).U8(17).U8(18).U8(19).U8(0).U8(0).U8(0);
    // With a positive height the first stored row is the bottom one. Bytes 1, 2, 3 become pixel
    // (0, 1) with the first byte lowest: 0x030201.
    std::unique_ptr<ImageData> up = Load(BmpFile({3, 2, 24, 0, 0}, pixels));
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->GetFormat(), 5u);
    EXPECT_EQ(up->GetPixel(0, 1), 0x030201u);
    EXPECT_EQ(up->GetPixel(2, 0), 0x131211u);
    // The same bytes with height -2 are read top down. The image still has height 2, and the first
    // stored row is row 0.
    std::unique_ptr<ImageData> down = Load(BmpFile({3, -2, 24, 0, 0}, pixels));
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->GetHeight(), 2);
    EXPECT_EQ(down->GetPixel(0, 0), 0x030201u);

    Bytes wide;
    wide.U32(0x11223344).U32(0x55667788).U32(0x99AABBCC);
    // 32-bit rows of one pixel need no padding. The last stored value, 0x99AABBCC, is the top row.
    std::unique_ptr<ImageData> full = Load(BmpFile({1, 3, 32, 0, 0}, wide));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetFormat(), 6u);
    EXPECT_EQ(full->GetPixel(0, 0), 0x99AABBCCu);
    EXPECT_EQ(full->GetPixel(0, 2), 0x11223344u);
}

TEST(CFormatBMPTest, BitFields)
{
    Bytes masks;
    // Masks 5-6-5 with pixels 0x07E0 and 0xF81F load as format 3 with green's lowest bit dropped.
    // Green 0x3F becomes 0x1F << 5 = 0x03E0, and 0xF81F becomes red 0x1F << 10 | blue 0x1F =
    // 0x7C1F.
    masks.U32(0xF800).U32(0x07E0).U32(0x001F).U16(0x07E0).U16(0xF81F);
    std::unique_ptr<ImageData> five = Load(BmpFile({2, 1, 16, 3, 0}, masks));
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->GetFormat(), 3u);
    EXPECT_EQ(five->GetPixel(0, 0), 0x03E0u);
    EXPECT_EQ(five->GetPixel(1, 0), 0x7C1Fu);

    Bytes plain;
    // With 5-5-5 masks the stored values are kept as they are, even the top bit outside every
    // mask, so 0xF81F comes back unchanged.
    plain.U32(0x7C00).U32(0x03E0).U32(0x001F).U16(0x07E0).U16(0xF81F);
    std::unique_ptr<ImageData> kept = Load(BmpFile({2, 1, 16, 3, 0}, plain));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetPixel(1, 0), 0xF81Fu);

    Bytes wide;
    // 8-8-8 masks on a 32-bit pixel leave 0x00ABCDEF untouched.
    wide.U32(0xFF0000).U32(0xFF00).U32(0xFF).U32(0x00ABCDEF);
    std::unique_ptr<ImageData> full = Load(BmpFile({1, 1, 32, 3, 0}, wide));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetPixel(0, 0), 0x00ABCDEFu);
}

TEST(CFormatBMPTest, ColorTables)
{
    Bytes body;
    // Pixel indices 15 and 200 follow a 16-entry table, then two pad bytes end the row on a 4-byte
    // boundary.
    body.Append(Table(16)).U8(15).U8(200).U8(0).U8(0);
    std::unique_ptr<ImageData> image = Load(BmpFile({2, 1, 8, 0, 16}, body));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixel(0, 0), 15u);
    EXPECT_EQ(image->GetPixelARGB(0, 0), 0xFF0F1E2Du);
    // Index 200 lies past the 16 stored entries and reads as opaque black.
    EXPECT_EQ(image->GetPixelARGB(1, 0), 0xFF000000u);

    Bytes bits;
    bits.Append(Table(2)).U8(0x80).U8(0).U8(0).U8(0);
    // colorsUsed 999 is more than a 1-bit image can use, so the table stays at 2 entries in both
    // BmpFile and the loader. Blue(1) is 3 × 1 from Table, and byte 0x80 sets only the first
    // pixel.
    std::unique_ptr<ImageData> mono = Load(BmpFile({2, 1, 1, 0, 999}, bits));
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->GetFormat(), 12u);
    EXPECT_EQ(mono->GetPalette().Count(), 2u);
    EXPECT_EQ(mono->GetPalette().Blue(1), 3);
}

TEST(CFormatBMPTest, RunLengthEight)
{
    Bytes body;
    body.Append(Table(256));
    // A run of three 7s; then escape 0, 2 with dx 2 and dy 1; then a run of two 9s; then 0, 1 ends
    // the bitmap. Traced: the bottom row gets 7 at x 0–2, x moves from 3 to 5 on the row above,
    // and that row gets 9 at x 5 and 6.
    body.U8(3).U8(7).U8(0).U8(2).U8(2).U8(1).U8(2).U8(9).U8(0).U8(1);
    std::unique_ptr<ImageData> image = Load(BmpFile({8, 2, 8, 1, 0}, body));
    ASSERT_NE(image, nullptr);
    const uint8_t bottom[] = {7, 7, 7, 0, 0, 0, 0, 0};
    const uint8_t top[] = {0, 0, 0, 0, 0, 9, 9, 0};
    // With a positive height the bottom row is row 1 in memory.
    EXPECT_EQ(memcmp(image->GetRow(1), bottom, 8), 0);
    EXPECT_EQ(memcmp(image->GetRow(0), top, 8), 0);

    Bytes absolute;
    // 0, 3 opens an absolute block of 4, 5, 6, padded with one 0 to an even length. 0, 0 ends the
    // line, two 8s follow, and the stream stops without an end-of-bitmap code.
    absolute.Append(Table(256)).U8(0).U8(3).U8(4).U8(5).U8(6).U8(0).U8(0).U8(0).U8(2).U8(8);
    std::unique_ptr<ImageData> down = Load(BmpFile({4, -2, 8, 1, 0}, absolute));
    ASSERT_NE(down, nullptr);
    const uint8_t rows[] = {4, 5, 6, 0, 8, 8, 0, 0};
    EXPECT_EQ(memcmp(down->GetBuffer(), rows, 8), 0);
}

TEST(CFormatBMPTest, RunLengthFour)
{
    Bytes body;
    // In 4-bit RLE, a run of 5 with 0x12 alternates its nibbles 1, 2, 1, 2, 1, giving 0x12 0x12
    // 0x10. After the end of line, absolute 3 takes nibbles A, B, C from 0xAB 0xC0, already an
    // even byte count; 0, 1 ends.
    body.Append(Table(16)).U8(5).U8(0x12).U8(0).U8(0).U8(0).U8(3).U8(0xAB).U8(0xC0).U8(0).U8(1);
    // 6 pixels of 4 bits make 3 bytes per row, stored top down.
    std::unique_ptr<ImageData> image = Load(BmpFile({6, -2, 4, 2, 0}, body));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetFormat(), 11u);
    const uint8_t rows[] = {0x12, 0x12, 0x10, 0xAB, 0xC0, 0x00};
    EXPECT_EQ(memcmp(image->GetBuffer(), rows, 6), 0);
}

TEST(CFormatBMPTest, RunLengthNeverWritesOutsideTheImage)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> stream;
    };
    // Each stream is malformed in a different way against a 3 × 2 8-bit image. They cover runs and
    // absolute blocks longer than a row, a delta far outside, more end-of-line codes than rows,
    // and streams cut inside an escape.
    const Case cases[] = {
        {"run past the row", Bytes().U8(255).U8(3).U8(0).U8(1)},
        {"absolute past the row", Bytes().U8(0).U8(9).Append(std::vector<uint8_t>(10, 4))},
        {"delta past the image", Bytes().U8(0).U8(2).U8(255).U8(255).U8(4).U8(4)},
        {"rows past the end", Bytes().U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(2).U8(6)},
        {"stream ends in a pair", Bytes().U8(2)},
        {"absolute cut short", Bytes().U8(0).U8(200).U8(1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes body;
        body.Append(Table(256)).Append(c.stream);
        std::unique_ptr<ImageData> image = Load(BmpFile({3, 2, 8, 1, 0}, body));
        ASSERT_NE(image, nullptr);
        // Every case still loads, and the buffer keeps its 6 bytes: 3 per row with no padding.
        EXPECT_EQ(image->GetDataSize(), 6u);
    }
}

TEST(CFormatBMPTest, BadInput)
{
    ViewerRecorder viewer;
    // 2 × 2 at 24 bits, where each row has 6 data bytes and 2 pad bytes, 16 bytes in all.
    Bytes good = BmpFile({2, 2, 24, 0, 0}, std::vector<uint8_t>(16, 0x40));
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"magic only", Bytes().Text("BM")},
        {"file header only", std::vector<uint8_t>(good.begin(), good.begin() + 14)},
        {"info header cut", std::vector<uint8_t>(good.begin(), good.begin() + 53)},
        {"width 0", BmpFile({0, 2, 24, 0, 0}, {})},
        {"height 0", BmpFile({2, 0, 24, 0, 0}, {})},
        {"negative width", BmpFile({-2, 2, 24, 0, 0}, {})},
        {"INT_MIN height", BmpFile({2, INT_MIN, 24, 0, 0}, {})},
        {"INT_MIN width", BmpFile({INT_MIN, 2, 24, 0, 0}, {})},
        {"huge width", BmpFile({0x7FFFFFFF, 1, 32, 0, 0}, {})},
        {"huge product", BmpFile({16385, 16385, 32, 0, 0}, {})},
        {"huge height", BmpFile({1, -20000, 8, 0, 0}, {})},
        {"bit count 2", BmpFile({2, 2, 2, 0, 0}, {})},
        {"bit count 0", BmpFile({2, 2, 0, 0, 0}, {})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFile file("bad.bmp");
        file.Write(c.bytes);
        EXPECT_EQ(LoadSet(file), nullptr);
    }
    // Bit count 2 is the one case whose message is checked; the viewer gathers what arrives over
    // the whole loop.
    EXPECT_TRUE(viewer.ReceivedContaining("CFormatBMP::Load  biBitCount 2 not supported yet.\n"));

    // Pixel data that stops early leaves the rest black.
    Bytes cut(good);
    // 5 pixel bytes cover the first stored pixel of the bottom row and part of the second; row 0
    // gets nothing.
    cut.resize(54 + 5);
    std::unique_ptr<ImageData> partial = Load(cut);
    ASSERT_NE(partial, nullptr);
    // Row 1 is the bottom row and is stored first, so its pixel 0 has all three 0x40 bytes.
    EXPECT_EQ(partial->GetPixel(0, 1), 0x404040u);
    EXPECT_EQ(partial->GetPixel(0, 0), 0u);
}

TEST(CFormatBMPTest, MutatedFilesLoadOrFailCleanly)
{
    Bytes rle;
    // An 8 × 4 stream holding a run, a delta, a run, an end of line, a 4-byte absolute block and
    // the end of bitmap, so mutations land on every kind of escape.
    rle.Append(Table(256)).U8(3).U8(7).U8(0).U8(2).U8(2).U8(1).U8(2).U8(9).U8(0).U8(0).U8(0).U8(4).U8(1).U8(2).U8(3)
        .U8(4).U8(0).U8(1);
    std::vector<uint8_t> files[] = {
        BmpFile({8, 4, 8, 1, 0}, rle),
        BmpFile({5, -3, 4, 2, 0}, Bytes().Append(Table(16)).U8(5).U8(0x12).U8(0).U8(3).U8(0xAB).U8(0xC0).U8(0).U8(1)),
        BmpFile({3, 2, 24, 0, 0}, std::vector<uint8_t>(24, 0x33)),
        BmpFile({2, 2, 16, 3, 0}, Bytes().U32(0xF800).U32(0x07E0).U32(0x1F).U32(0x12345678).U32(0x9ABCDEF0)),
    };
    // MutationRun gets each valid file, a temporary name and 300; only a result above zero is
    // required here.
    for (const std::vector<uint8_t>& good : files)
        EXPECT_GT(MutationRun(good, "mutant.bmp", 300), 0);
}

// Pixel data far beyond what the bytes left could hold is a lying header:
// refused before the image is made, with its line.
TEST(CFormatBMPTest, DeclaredPixelsBeyondTheFileAreRefused)
{
    ViewerRecorder viewer;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
    };
    // The first four cases declare far more pixel data than follows, e.g. 16384 × 16384 × 4 bytes
    // against none. The 256 × 256 × 24 case needs 196608 bytes, gets half of them (98304), and
    // still loads.
    const Case cases[] = {
        {"16384 x 16384 x 32 in 54 bytes", BmpFile({16384, 16384, 32, 0, 0}, {}), false},
        {"5-6-5 16384 x 16384 in 66 bytes",
         BmpFile({16384, 16384, 16, 3, 0}, Bytes().U32(0xF800).U32(0x07E0).U32(0x1F)), false},
        {"RLE8 16384 x 16384 in 2 kB", BmpFile({16384, 16384, 8, 1, 0}, Bytes().Append(Table(256)).U8(0).U8(1)),
         false},
        {"1024 x 1024 x 24 in 1 kB", BmpFile({1024, 1024, 24, 0, 0}, std::vector<uint8_t>(1024, 7)), false},
        {"256 x 256 x 24 cut to half", BmpFile({256, 256, 24, 0, 0}, std::vector<uint8_t>(98304, 7)), true},
        {"RLE8 2048 x 2048 in 16 kB runs", BmpFile({2048, 2048, 8, 1, 0}, [] {
             Bytes runs;
             runs.Append(Table(256));
             // 8192 runs of 255 pixels cover 2,088,960 pixels, about half of 2048 × 2048 =
             // 4,194,304, from about 16 kB of stream. A run-length file may therefore declare far
             // more pixels than it has bytes and still pass.
             for (int i = 0; i < 8192; ++i)
                 runs.U8(255).U8(9);
             return runs;
         }()), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared per case, so the message check sees only this file's output.
        viewer.Clear();
        TempFile file("lying.bmp");
        file.Write(c.bytes);
        std::unique_ptr<ImageSet> set = LoadSet(file);
        EXPECT_EQ(set != nullptr, c.loads);
        // The refusal line must appear exactly for the files that fail to load.
        EXPECT_EQ(viewer.ReceivedContaining("is more than the file holds."), !c.loads);
    }
}
