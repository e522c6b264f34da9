/*
 * Tests the TGA image format through the format manager and the format interface. TgaFile builds
 * an 18-byte TGA header, optional ID bytes and a body. Load writes those bytes to a temporary
 * file, loads them as an image set and detaches the first image. Tga finds the format interface by
 * loading a valid probe file. The tests cover detection by extension and by footer, row order,
 * pixel depths, grey and colour-mapped images, run-length packets, saving with and without a mask,
 * and headers whose sizes, depths or lengths do not fit the data.
 */
#include "ImageFileFixtures.h"

#include "Grafik/CAbstractFormatInterface.h"

#include <gtest/gtest.h>

using QZ::Graphic::ImageData;
using namespace fixtures;

namespace
{
// Defaults describe a 2 x 2, 24-bit, uncompressed truecolour image (TGA type 2) with no colour map
// and no ID. Brace initialisation follows member order {type, width, height, depth, descriptor,
// ...}, so {2, 1, 1, 15} is a 1 x 1 image at depth 15.
struct TgaHeader
{
    uint32_t type = 2;
    uint32_t width = 2;
    uint32_t height = 2;
    uint32_t depth = 24;
    // Image descriptor byte: 0x20 sets the TGA top-left origin, so rows are stored top-down; 0
    // means bottom-up.
    uint32_t descriptor = 0;
    uint32_t mapType = 0;
    uint32_t mapFirst = 0;
    uint32_t mapLength = 0;
    uint32_t mapBits = 0;
    uint32_t idLength = 0;
};

Bytes TgaFile(const TgaHeader& h, const std::vector<uint8_t>& body)
{
    Bytes b;
    // Writes the fields in TGA order, ending with two zero origin words. This puts width at bytes
    // 12-13 and depth at byte 16, which the mask test reads back.
    b.U8(h.idLength).U8(h.mapType).U8(h.type).U16(h.mapFirst).U16(h.mapLength).U8(h.mapBits).U16(0).U16(0);
    b.U16(h.width).U16(h.height).U8(h.depth).U8(h.descriptor);
    // The ID field is idLength bytes of 0xEE, which a loader has to skip before any colour map or
    // pixels.
    for (uint32_t i = 0; i < h.idLength; ++i)
        b.U8(0xEE);
    return b.Append(body);
}

// Returns null when nothing loads. Otherwise it checks the reported format name and takes
// ownership of the first image, so the image outlives its set.
std::unique_ptr<ImageData> Load(const std::vector<uint8_t>& bytes, const char* name = "load.tga")
{
    TempFile file(name);
    file.Write(bytes);
    std::string format;
    std::unique_ptr<ImageSet> set = LoadSet(file, &format);
    if (!set)
        return nullptr;
    EXPECT_EQ(format, "TGA Image");
    return std::unique_ptr<ImageData>(set->DetachImage(0, 0));
}

CAbstractFormatInterface* Tga()
{
    TempFile probe("probe.tga");
    // Twelve bytes is exactly 2 x 2 pixels at 3 bytes each, so the default header makes a complete
    // file.
    probe.Write(TgaFile({}, std::vector<uint8_t>(12, 1)));
    CAbstractFormatInterface* format = nullptr;
    std::unique_ptr<ImageSet> set(ImageFormatManager::Instance().LoadSet(probe.Path(), &format));
    // The set is dropped at scope end; only the format pointer the manager filled in is returned,
    // or null if it filled in none.
    return format;
}
}

TEST(CFormatTGATest, Probe)
{
    CAbstractFormatInterface* tga = Tga();
    ASSERT_NE(tga, nullptr);
    EXPECT_STREQ(tga->GetFilter(), "*.tga");
    // An upper-case extension with no pixel data still counts as TGA. other.img below has the same
    // valid header and a full body but is rejected, so a header alone does not make a file TGA.
    TempFile upper("PLAIN.TGA");
    upper.Write(TgaFile({}, {}));
    EXPECT_TRUE(tga->IsFileOfType(upper.Path()));
    TempFile footer("footer.img");
    // Appends a TGA 2.0 footer: two zero 32-bit offsets, the signature, a dot and a terminating
    // zero.
    footer.Write(TgaFile({}, std::vector<uint8_t>(12, 1)).U32(0).U32(0).Text("TRUEVISION-XFILE").Text(".").U8(0));
    EXPECT_TRUE(tga->IsFileOfType(footer.Path()));
    EXPECT_STREQ(ImageFormatManager::Instance().GetFormatName(footer.Path()), "TGA Image");
    TempFile other("other.img");
    other.Write(TgaFile({}, std::vector<uint8_t>(12, 1)));
    EXPECT_FALSE(tga->IsFileOfType(other.Path()));
    // A missing file is reported as not TGA rather than failing.
    EXPECT_FALSE(tga->IsFileOfType("Z:/no/such/file.img"));
}

TEST(CFormatTGATest, RowOrderAndDepths)
{
    Bytes rows;
    // Pixels are stored blue, green, red: two red pixels, then (1,2,3) and (4,5,6), which read
    // back as 0x030201 and 0x060504.
    rows.U8(0).U8(0).U8(255).U8(0).U8(0).U8(255).U8(1).U8(2).U8(3).U8(4).U8(5).U8(6);
    // With descriptor 0 the first stored row is the bottom one, so the red row lands at y = 1 and
    // (1,2,3) at (0,0).
    std::unique_ptr<ImageData> bottomUp = Load(TgaFile({}, rows));
    ASSERT_NE(bottomUp, nullptr);
    EXPECT_EQ(bottomUp->GetFormat(), 5u);
    EXPECT_EQ(bottomUp->GetPixel(1, 1), 0xFF0000u);
    EXPECT_EQ(bottomUp->GetPixel(0, 0), 0x030201u);
    TgaHeader topDown;
    topDown.descriptor = 0x20;
    std::unique_ptr<ImageData> down = Load(TgaFile(topDown, rows));
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->GetPixel(1, 0), 0xFF0000u);

    TgaHeader sixteen{2, 1, 1, 15};
    // A 15-bit word loads as format 3 and keeps the stored word.
    std::unique_ptr<ImageData> words = Load(TgaFile(sixteen, Bytes().U16(0xFFFF)));
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->GetFormat(), 3u);
    EXPECT_EQ(words->GetPixel(0, 0), 0xFFFFu);

    TgaHeader wide{2, 1, 1, 32};
    // Five ID bytes sit between the header and the pixels; the 32-bit pixel only matches if they
    // are skipped.
    wide.idLength = 5;
    std::unique_ptr<ImageData> argb = Load(TgaFile(wide, Bytes().U32(0x80112233)));
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(argb->GetFormat(), 7u);
    EXPECT_EQ(argb->GetPixel(0, 0), 0x80112233u);
}

TEST(CFormatTGATest, GreyAndColourMaps)
{
    TgaHeader grey{3, 2, 1, 8};
    // In grey type 3, index 200 (0xC8) comes back as opaque grey with all three channels at 0xC8.
    std::unique_ptr<ImageData> ramp = Load(TgaFile(grey, Bytes().U8(7).U8(200)));
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->GetFormat(), 1u);
    EXPECT_EQ(ramp->GetPixelARGB(1, 0), 0xFFC8C8C8u);

    TgaHeader mapped{1, 2, 1, 8};
    mapped.mapType = 1;
    mapped.mapFirst = 4;
    mapped.mapLength = 2;
    mapped.mapBits = 24;
    // The map starts at entry 4, so bytes 1,2,3 are entry 4 and bytes 4,5,6 are entry 5. Index 5
    // gives blue 4, green 5, red 6, which is 0xFF060504. Index 0, below the first entry, reads as
    // opaque black.
    std::unique_ptr<ImageData> colours = Load(TgaFile(mapped, Bytes().U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).U8(5).U8(0)));
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->GetPixelARGB(0, 0), 0xFF060504u);
    EXPECT_EQ(colours->GetPixelARGB(1, 0), 0xFF000000u);

    mapped.mapBits = 32;
    mapped.mapLength = 1;
    // A 32-bit map entry of 1,2,3,0xFF reads as opaque 0x030201 through index 4.
    std::unique_ptr<ImageData> four = Load(TgaFile(mapped, Bytes().U8(1).U8(2).U8(3).U8(0xFF).U8(4).U8(4)));
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->GetPixelARGB(0, 0), 0xFF030201u);

    TgaHeader skipped{2, 1, 1, 24};
    skipped.mapType = 1;
    skipped.mapLength = 2;
    skipped.mapBits = 24;
    // A truecolour file may still carry a colour map; its 6 bytes (two 24-bit entries) must be
    // skipped before the pixel 9,8,7.
    std::unique_ptr<ImageData> truecolour = Load(TgaFile(skipped, Bytes().U16(0).U32(0).U8(9).U8(8).U8(7)));
    ASSERT_NE(truecolour, nullptr);
    EXPECT_EQ(truecolour->GetPixel(0, 0), 0x070809u);
}

TEST(CFormatTGATest, RunLengthPacketsCrossRows)
{
    TgaHeader rle{10, 3, 2, 24};
    rle.descriptor = 0x20;
    // This is type 10, top-down, 3 x 2. 0x83 repeats one pixel four times, filling row 0 and the
    // first pixel of row 1. 0x01 then copies two literal pixels to finish row 1, so packets may
    // run across rows.
    std::unique_ptr<ImageData> image = Load(TgaFile(rle, Bytes().U8(0x83).U8(1).U8(2).U8(3).U8(0x01).U8(4).U8(5).U8(6)
                                                            .U8(7).U8(8).U8(9)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixel(2, 0), 0x030201u);
    EXPECT_EQ(image->GetPixel(0, 1), 0x030201u);
    EXPECT_EQ(image->GetPixel(1, 1), 0x060504u);
    EXPECT_EQ(image->GetPixel(2, 1), 0x090807u);

    TgaHeader narrow{9, 2, 2, 8};
    // This is type 9, bottom-up, 2 x 2. Three index 5s are followed by a 128-pixel run of 6 that
    // is cut to the one pixel left. Stored rows 5,5 / 5,6 flip to buffer rows 5,6 / 5,5.
    std::unique_ptr<ImageData> indices = Load(TgaFile(narrow, Bytes().U8(0x82).U8(5).U8(0xFF).U8(6)));
    ASSERT_NE(indices, nullptr);
    const uint8_t bytes[] = {5, 6, 5, 5};
    EXPECT_EQ(memcmp(indices->GetBuffer(), bytes, 4), 0);
}

TEST(CFormatTGATest, SaveAndLoadEveryWritableFormat)
{
    CAbstractFormatInterface* tga = Tga();
    ASSERT_NE(tga, nullptr);
    for (uint32_t format : {1u, 3u, 5u, 6u, 7u})
    {
        SCOPED_TRACE(format);
        std::unique_ptr<ImageData> image = Pattern(3, 2, format);
        // Each palette entry gets a distinct colour, so the palette comparison for format 1 below
        // can detect a wrong entry.
        for (uint32_t i = 0; i < image->GetPalette().Count(); ++i)
            image->GetPalette().SetColor(i, uint8_t(i), uint8_t(i / 2), uint8_t(255 - i));
        TempFile file("round.tga");
        ASSERT_TRUE(tga->Save(file.Path(), image.get(), nullptr));
        std::vector<uint8_t> bytes = file.Read();
        // Pins bytes 8 and 9 of the saved header, the x-origin word in TgaFile's layout.
        EXPECT_EQ(bytes[8], 0);
        EXPECT_EQ(bytes[9], 1);
        std::unique_ptr<ImageData> loaded = Load(bytes);
        ASSERT_NE(loaded, nullptr);
        // Format 6 comes back as format 7, so those images are compared pixel by pixel through
        // GetPixel instead of SamePixels.
        if (format == 6)
        {
            ASSERT_EQ(loaded->GetFormat(), 7u);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x)
                    EXPECT_EQ(loaded->GetPixel(x, y), image->GetPixel(x, y));
        }
        else
        {
            EXPECT_TRUE(SamePixels(*loaded, *image));
        }
        if (format == 1)
        {
            EXPECT_TRUE(loaded->GetPalette() == image->GetPalette());
        }
    }
    // CanSave refuses a format 4 image and a null image.
    ImageData unsupported;
    ASSERT_TRUE(unsupported.CreateData(2, 2, 4, 0));
    EXPECT_FALSE(tga->CanSave(&unsupported));
    EXPECT_FALSE(tga->CanSave(nullptr));
}

TEST(CFormatTGATest, MaskMakesThirtyTwoBits)
{
    CAbstractFormatInterface* tga = Tga();
    ASSERT_NE(tga, nullptr);
    // A format 5 image saved with a same-size one-byte mask becomes a 32-bit file whose top byte
    // is the mask value; for example, pixel (1,1) gets alpha 40.
    std::unique_ptr<ImageData> image = Pattern(2, 2, 5);
    ImageData mask;
    ASSERT_TRUE(mask.CreateData(2, 2, 1, 0));
    const uint8_t alpha[] = {10, 20, 30, 40};
    memcpy(mask.GetBuffer(), alpha, 4);
    TempFile file("mask.tga");
    ASSERT_TRUE(tga->Save(file.Path(), image.get(), &mask));
    std::unique_ptr<ImageData> loaded = Load(file.Read());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetFormat(), 7u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(loaded->GetPixel(x, y), uint32_t(alpha[y * 2 + x]) << 24 | image->GetPixel(x, y));

    ImageData small;
    ASSERT_TRUE(small.CreateData(1, 1, 1, 0));
    // A 1 x 1 mask does not fit the 2 x 2 image, so it is ignored and byte 16, the depth, stays
    // 24.
    ASSERT_TRUE(tga->Save(file.Path(), image.get(), &small));
    EXPECT_EQ(file.Read()[16], 24);
    std::unique_ptr<ImageData> argb = Pattern(2, 2, 7);
    // A format 7 image already has alpha; saving it with the mask leaves its pixels unchanged.
    ASSERT_TRUE(tga->Save(file.Path(), argb.get(), &mask));
    loaded = Load(file.Read());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(SamePixels(*loaded, *argb));
}

TEST(CFormatTGATest, BadInput)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    TgaHeader mapped{1, 2, 1, 8};
    mapped.mapType = 1;
    mapped.mapLength = 2;
    mapped.mapBits = 7;
    // Each of these must fail to load: no bytes, 17 bytes (one short of the header), width 0 or
    // 65535, height 0, 20000 x 20000 x 32, depths 12 and 0, and 7-bit map entries.
    const Case cases[] = {
        {"empty", {}},
        {"header cut", std::vector<uint8_t>(17, 0)},
        {"width 0", TgaFile({2, 0, 2, 24}, {})},
        {"height 0", TgaFile({2, 2, 0, 24}, {})},
        {"width 65535", TgaFile({2, 65535, 2, 24}, {})},
        {"huge product", TgaFile({2, 20000, 20000, 32}, {})},
        {"depth 12", TgaFile({2, 2, 2, 12}, {})},
        {"depth 0", TgaFile({2, 2, 2, 0}, {})},
        {"map entries of 7 bits", TgaFile(mapped, {})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(c.bytes, "bad.tga"), nullptr);
    }

    struct Short
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    TgaHeader lying{1, 2, 1, 8};
    lying.mapType = 1;
    lying.mapFirst = 250;
    lying.mapLength = 65535;
    lying.mapBits = 24;
    // Each truncated file must still give a 2-wide image. The cases are missing rows, runs or raw
    // packets that pass the pixel count, a packet cut after its header, 65535 map entries from
    // entry 250 with only 30 bytes, and a 200-byte ID with nothing behind it.
    const Short partial[] = {
        {"rows cut", TgaFile({2, 2, 2, 24}, Bytes().U8(1).U8(2).U8(3))},
        {"run past the end", TgaFile({10, 2, 2, 24}, Bytes().U8(0xFF).U8(1).U8(2).U8(3))},
        {"raw packet past the end", TgaFile({10, 2, 2, 24}, Bytes().U8(0x7F).Append(std::vector<uint8_t>(400, 9)))},
        {"packet cut", TgaFile({10, 2, 2, 24}, Bytes().U8(0x83).U8(1))},
        {"colour map past the palette", TgaFile(lying, std::vector<uint8_t>(30, 1))},
        {"id past the end", TgaFile({2, 2, 2, 24, 0, 0, 0, 0, 0, 200}, {})},
    };
    for (const Short& c : partial)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<ImageData> image = Load(c.bytes, "short.tga");
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), 2);
    }
}

TEST(CFormatTGATest, MutatedFilesLoadOrFailCleanly)
{
    TgaHeader mapped{9, 4, 3, 8};
    mapped.mapType = 1;
    mapped.mapLength = 3;
    mapped.mapBits = 24;
    // Three valid seeds: the 3 x 2 run-length truecolour file; a 4 x 3 run-length mapped file with
    // three map entries, a run of six index 1s and six literal indices; and an uncompressed 3 x 3
    // top-down 32-bit file with exactly 36 pixel bytes.
    std::vector<uint8_t> files[] = {
        TgaFile({10, 3, 2, 24}, Bytes().U8(0x83).U8(1).U8(2).U8(3).U8(0x01).U8(4).U8(5).U8(6).U8(7).U8(8).U8(9)),
        TgaFile(mapped, Bytes().U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).U8(7).U8(8).U8(9).U8(0x85).U8(1).U8(0x05).U8(0)
                            .U8(1).U8(2).U8(0).U8(1).U8(2)),
        TgaFile({2, 3, 3, 32, 0x20}, std::vector<uint8_t>(36, 0x81)),
    };
    for (const std::vector<uint8_t>& good : files)
        EXPECT_GT(MutationRun(good, "mutant.tga", 300), 0);
}

// Pixel data far beyond what the bytes left could hold is a lying header:
// refused before the image is made.
TEST(CFormatTGATest, DeclaredPixelsBeyondTheFileAreRefused)
{
    // 256 x 257 indices need 65792 bytes, but the 768 bytes given are all taken by the 256
    // three-byte map entries.
    TgaHeader mapped{1, 256, 257, 8};
    mapped.mapType = 1;
    mapped.mapLength = 256;
    mapped.mapBits = 24;
    Bytes runs;
    // 4096 runs of 128 pixels make 524288 = 1024 x 512 pixels from 16384 bytes, so a run-length
    // file loads when its packets cover the image.
    for (int i = 0; i < 4096; ++i)
        runs.U8(0xFF).U8(1).U8(2).U8(3);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
    };
    // Refused files hold a tiny share of the declared pixels, such as 22 bytes for 16384 x 16384,
    // or 40 bytes behind a 255-byte ID for 110 x 200 x 24. The 512 x 512 x 24 file with 393216 of
    // its 786432 pixel bytes still loads.
    const Case cases[] = {
        {"16384 x 16384 x 32 in 18 bytes", TgaFile({2, 16384, 16384, 32}, {}), false},
        {"RLE 16384 x 16384 in 22 bytes", TgaFile({10, 16384, 16384, 24}, Bytes().U8(0xFF).U8(1).U8(2).U8(3)), false},
        {"colour map counted out of the pixels", TgaFile(mapped, std::vector<uint8_t>(768, 5)), false},
        {"id counted out of the pixels", TgaFile({2, 110, 200, 24, 0, 0, 0, 0, 0, 255}, std::vector<uint8_t>(40, 1)),
         false},
        {"512 x 512 x 24 cut to half", TgaFile({2, 512, 512, 24}, std::vector<uint8_t>(393216, 1)), true},
        {"RLE 1024 x 512 in 16 kB packets", TgaFile({10, 1024, 512, 24}, runs), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(c.bytes, "lying.tga") != nullptr, c.loads);
    }
}
