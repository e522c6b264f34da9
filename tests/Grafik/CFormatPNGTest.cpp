/*
 * Encodes small PNG files within the test, using zlib for compression and CRCs, and checks what
 * the PNG reader makes of them. EncodePng writes the signature, IHDR, optional PLTE and tRNS, one
 * IDAT of filter-0 scanlines, and IEND; Scanlines orders pixels into Adam7 passes when the spec is
 * interlaced. Load returns a Loaded whose image and mask point into the set it keeps alive. Tests
 * cover the probe, each colour type and depth, how alpha is split into a mask layer, interlacing,
 * broken and mutated files, and headers that promise more pixels than the data could hold.
 */
#include "ImageFileFixtures.h"

#include "Grafik/CAbstractFormatInterface.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>
#include <zlib.h>

using QZ::Graphic::ImageData;
using namespace fixtures;

namespace
{
// A small PNG encoder: rows are given packed as the file stores them, and
// are written with filter 0. Interlaced images must have whole-byte pixels.
struct PngSpec
{
    // Depth and colorType are the IHDR values, defaulting to 8-bit truecolour. plte and trns are
    // raw chunk bodies, and an empty one is left out of the file.
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t depth = 8;
    uint32_t colorType = 2;
    bool interlaced = false;
    // One packed byte vector per row, without the filter byte that Scanlines adds.
    std::vector<std::vector<uint8_t>> rows;
    std::vector<uint8_t> plte;
    std::vector<uint8_t> trns;
};

Bytes Chunk(const char* type, const std::vector<uint8_t>& data)
{
    Bytes body;
    body.Text(type).Append(data);
    Bytes chunk;
    // The length counts only the data, while the CRC covers the type and the data, as PNG
    // requires.
    chunk.BigU32(uint32_t(data.size())).Append(body).BigU32(uint32_t(crc32(0, body.data(), uInt(body.size()))));
    return chunk;
}

Bytes Compress(const std::vector<uint8_t>& raw)
{
    // compressBound gives the largest possible output, compress2 at level 9 sets size to what it
    // wrote, and the buffer is cut to that; the return code is not checked.
    uLongf size = compressBound(uLong(raw.size()));
    Bytes packed;
    packed.resize(size);
    compress2(packed.data(), &size, raw.data(), uLong(raw.size()), 9);
    packed.resize(size);
    return packed;
}

std::vector<uint8_t> Scanlines(const PngSpec& png)
{
    std::vector<uint8_t> raw;
    if (!png.interlaced)
    {
        for (const std::vector<uint8_t>& row : png.rows)
        {
            raw.push_back(0);
            raw.insert(raw.end(), row.begin(), row.end());
        }
        return raw;
    }
    // Adam7 passes as {first column, first row, column step, row step}.
    const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    // Bytes per pixel come from the first row: a 9-wide RGB row of 27 bytes gives 3. This is why
    // interlaced specs need whole-byte pixels.
    size_t bytes = png.rows[0].size() / png.width;
    for (const auto& pass : passes)
        for (uint32_t y = pass[1]; y < png.height; y += pass[3])
        {
            // A pass whose first column is past the width has no pixels in any row, so it gets no
            // scanlines, not even filter bytes. For width 1 that drops the passes starting at
            // columns 4, 2 and 1; passes starting below the last row produce nothing through the
            // loop condition.
            if (uint32_t(pass[0]) >= png.width)
                break;
            raw.push_back(0);
            for (uint32_t x = pass[0]; x < png.width; x += pass[2])
                raw.insert(raw.end(), png.rows[y].begin() + x * bytes, png.rows[y].begin() + (x + 1) * bytes);
        }
    return raw;
}

Bytes Header(const PngSpec& png)
{
    // 13 bytes: the big-endian sides, depth, colour type, compression and filter methods 0, then
    // the interlace flag.
    return Bytes().BigU32(png.width).BigU32(png.height).U8(png.depth).U8(png.colorType).U8(0).U8(0).U8(
        png.interlaced ? 1 : 0);
}

Bytes Signature()
{
    // The fixed 8-byte PNG signature.
    return Bytes().U8(0x89).Text("PNG").U8(13).U8(10).U8(26).U8(10);
}

Bytes EncodePng(const PngSpec& png)
{
    // Chunks in the order readers expect: IHDR first, PLTE and tRNS only when set, one IDAT, then
    // IEND.
    Bytes file = Signature();
    file.Append(Chunk("IHDR", Header(png)));
    if (!png.plte.empty())
        file.Append(Chunk("PLTE", png.plte));
    if (!png.trns.empty())
        file.Append(Chunk("tRNS", png.trns));
    file.Append(Chunk("IDAT", Compress(Scanlines(png)))).Append(Chunk("IEND", {}));
    return file;
}

PngSpec Rgb2x2()
{
    PngSpec png;
    png.width = 2;
    png.height = 2;
    // Row 0 is red then green; row 1 is blue then (10, 20, 30).
    png.rows = {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 10, 20, 30}};
    return png;
}

// The image and mask belong to set and are valid only while it lives. Both stay null when loading
// fails, and the mask is also null for images without alpha.
struct Loaded
{
    std::unique_ptr<ImageSet> set;
    ImageData* image = nullptr;
    ImageData* mask = nullptr;
};

Loaded Load(const std::vector<uint8_t>& bytes, const char* name = "load.png")
{
    TempFile file(name);
    file.Write(bytes);
    Loaded loaded;
    std::string format;
    loaded.set = LoadSet(file, &format);
    if (loaded.set)
    {
        EXPECT_EQ(format, "PNG Image");
        loaded.image = loaded.set->GetImage(0, 0);
        // The mask is the one on the first layer of frame 0.
        loaded.mask = loaded.set->GetFrame(0)->layers[0]->mask;
    }
    return loaded;
}
}

TEST(CFormatPNGTest, Probe)
{
    // A first load supplies an image to hand to CanSave and Save below.
    Loaded probe = Load(EncodePng(Rgb2x2()));
    ASSERT_NE(probe.set, nullptr);
    TempFile file("x.png");
    file.Write(EncodePng(Rgb2x2()));
    CAbstractFormatInterface* png = nullptr;
    std::unique_ptr<ImageSet> set(ImageFormatManager::Instance().LoadSet(file.Path(), &png));
    ASSERT_NE(png, nullptr);
    // The probe goes by the name's ending regardless of case; a trailing space or a bare "ng"
    // fails.
    EXPECT_TRUE(png->IsFileOfType("a.Png"));
    EXPECT_FALSE(png->IsFileOfType("a.png "));
    EXPECT_FALSE(png->IsFileOfType("ng"));
    // The PNG format refuses to save, even an image it loaded itself.
    EXPECT_FALSE(png->CanSave(probe.image));
    EXPECT_FALSE(png->Save(file.Path(), probe.image, nullptr));
    EXPECT_STREQ(png->GetFilter(), "*.png");
    EXPECT_EQ(png->Load("Z:/no/such/file.png"), nullptr);
}

TEST(CFormatPNGTest, RgbAndRgba)
{
    Loaded rgb = Load(EncodePng(Rgb2x2()));
    ASSERT_NE(rgb.image, nullptr);
    EXPECT_EQ(rgb.image->GetFormat(), 5u);
    EXPECT_EQ(rgb.mask, nullptr);
    EXPECT_EQ(rgb.image->GetPixel(0, 0), 0xFF0000u);
    EXPECT_EQ(rgb.image->GetPixel(1, 0), 0x00FF00u);
    // Channels pack with red in the high byte: (10, 20, 30) reads 0x0A141E.
    EXPECT_EQ(rgb.image->GetPixel(1, 1), 0x0A141Eu);

    PngSpec rgba;
    rgba.width = 2;
    rgba.colorType = 6;
    rgba.rows = {{1, 2, 3, 4, 5, 6, 7, 8}};
    Loaded alpha = Load(EncodePng(rgba));
    ASSERT_NE(alpha.image, nullptr);
    EXPECT_EQ(alpha.image->GetFormat(), 7u);
    // RGBA loads as format 7 with alpha in the top byte, so bytes 5, 6, 7, 8 give 0x08050607. The
    // alpha values also go to a format-1 mask.
    EXPECT_EQ(alpha.image->GetPixel(1, 0), 0x08050607u);
    ASSERT_NE(alpha.mask, nullptr);
    EXPECT_EQ(alpha.mask->GetFormat(), 1u);
    EXPECT_EQ(alpha.mask->GetBuffer()[0], 4);
    EXPECT_EQ(alpha.mask->GetBuffer()[1], 8);
}

TEST(CFormatPNGTest, SixteenBitChannelsAreCut)
{
    PngSpec rgb16;
    rgb16.depth = 16;
    rgb16.rows = {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}};
    Loaded rgb = Load(EncodePng(rgb16));
    ASSERT_NE(rgb.image, nullptr);
    EXPECT_EQ(rgb.image->GetFormat(), 5u);
    // Each 16-bit channel keeps its high byte: 0x1234, 0x5678, 0x9ABC give 0x12569A.
    EXPECT_EQ(rgb.image->GetPixel(0, 0), 0x12569Au);

    PngSpec rgba16 = rgb16;
    rgba16.colorType = 6;
    rgba16.rows = {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x80, 0x00}};
    Loaded rgba = Load(EncodePng(rgba16));
    ASSERT_NE(rgba.image, nullptr);
    EXPECT_EQ(rgba.image->GetFormat(), 7u);
    // Alpha 0x8000 becomes 0x80 in both the pixel and the mask.
    EXPECT_EQ(rgba.image->GetPixel(0, 0), 0x8012569Au);
    ASSERT_NE(rgba.mask, nullptr);
    EXPECT_EQ(rgba.mask->GetBuffer()[0], 0x80);
}

TEST(CFormatPNGTest, GreyImages)
{
    PngSpec grey2;
    grey2.width = 5;
    grey2.depth = 2;
    grey2.colorType = 0;
    // Five 2-bit pixels packed as 0x1B, 0xC0: 0, 1, 2, 3, then 3 followed by six bits of padding.
    grey2.rows = {{0x1B, 0xC0}};
    Loaded two = Load(EncodePng(grey2));
    ASSERT_NE(two.image, nullptr);
    EXPECT_EQ(two.image->GetFormat(), 13u);
    EXPECT_EQ(two.image->GetLineBytes(), 2);
    EXPECT_EQ(two.image->GetBuffer()[0], 0x1B);
    // Pixels stay packed in format 13, 2 bytes per row. Only the top two bits of the second byte
    // are data, so the rest is masked off in the check.
    EXPECT_EQ(two.image->GetBuffer()[1] & 0xC0, 0xC0);
    ASSERT_EQ(two.image->GetPalette().Count(), 4u);
    // Four grey entries spread evenly, 255 / 3 = 85 per step.
    const uint8_t ramp[] = {0, 85, 170, 255};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(two.image->GetPalette().Green(i), ramp[i]);
    EXPECT_EQ(two.mask, nullptr);

    PngSpec grey8;
    grey8.width = 2;
    grey8.colorType = 0;
    grey8.rows = {{7, 9}};
    // tRNS for grey is a 16-bit big-endian key, here grey 9.
    grey8.trns = Bytes().U8(0).U8(9);
    Loaded keyed = Load(EncodePng(grey8));
    ASSERT_NE(keyed.image, nullptr);
    EXPECT_EQ(keyed.image->GetFormat(), 1u);
    EXPECT_EQ(keyed.image->GetPalette().Count(), 256u);
    EXPECT_EQ(keyed.image->GetPixelARGB(0, 0), 0xFF070707u);
    ASSERT_NE(keyed.mask, nullptr);
    // Grey 8 loads with a 256-entry grey palette, and the key becomes a mask: 255 for grey 7, 0
    // for the keyed 9.
    EXPECT_EQ(keyed.mask->GetBuffer()[0], 255);
    EXPECT_EQ(keyed.mask->GetBuffer()[1], 0);

    PngSpec greyAlpha;
    greyAlpha.colorType = 4;
    // Grey-and-alpha pairs: the grey goes to the image and the alpha to the mask.
    greyAlpha.rows = {{100, 50}};
    Loaded ga = Load(EncodePng(greyAlpha));
    ASSERT_NE(ga.image, nullptr);
    EXPECT_EQ(ga.image->GetPixel(0, 0), 100u);
    ASSERT_NE(ga.mask, nullptr);
    EXPECT_EQ(ga.mask->GetBuffer()[0], 50);
}

TEST(CFormatPNGTest, Palettes)
{
    PngSpec indexed;
    indexed.width = 3;
    indexed.depth = 4;
    indexed.colorType = 3;
    // Three 4-bit indices 0, 1, 2 are packed as 0x01, 0x20, and PLTE holds 3 entries.
    indexed.rows = {{0x01, 0x20}};
    indexed.plte = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    Loaded plain = Load(EncodePng(indexed));
    ASSERT_NE(plain.image, nullptr);
    EXPECT_EQ(plain.image->GetFormat(), 11u);
    // The palette grows to 16 entries, and the pixels stay packed in format 11 with no mask.
    EXPECT_EQ(plain.image->GetPalette().Count(), 16u);
    EXPECT_EQ(plain.image->GetPalette().Red(2), 70);
    EXPECT_EQ(plain.image->GetBuffer()[0], 0x01);
    EXPECT_EQ(plain.mask, nullptr);

    // With tRNS alphas 0 and 128 for entries 0 and 1, the image becomes format 7. Entry 2 lies
    // past the tRNS list and is opaque.
    indexed.trns = {0, 128};
    Loaded transparent = Load(EncodePng(indexed));
    ASSERT_NE(transparent.image, nullptr);
    EXPECT_EQ(transparent.image->GetFormat(), 7u);
    EXPECT_EQ(transparent.image->GetPixel(0, 0), 0x000A141Eu);
    EXPECT_EQ(transparent.image->GetPixel(1, 0), 0x8028323Cu);
    EXPECT_EQ(transparent.image->GetPixel(2, 0), 0xFF46505Au);
    ASSERT_NE(transparent.mask, nullptr);
    EXPECT_EQ(transparent.mask->GetBuffer()[1], 128);

    PngSpec eight = indexed;
    eight.depth = 8;
    eight.trns.clear();
    eight.rows = {{2, 1, 0}};
    Loaded full = Load(EncodePng(eight));
    ASSERT_NE(full.image, nullptr);
    // At 8 bits with no tRNS, the indices stay in format 1; index 2 is (70, 80, 90), which gives
    // 0xFF46505A.
    EXPECT_EQ(full.image->GetFormat(), 1u);
    EXPECT_EQ(full.image->GetPixelARGB(0, 0), 0xFF46505Au);
}

TEST(CFormatPNGTest, Interlaced)
{
    PngSpec png;
    png.width = 9;
    png.height = 5;
    png.interlaced = true;
    for (uint32_t y = 0; y < png.height; ++y)
    {
        std::vector<uint8_t> row;
        for (uint32_t x = 0; x < png.width; ++x)
            row.insert(row.end(), {uint8_t(x), uint8_t(y), uint8_t(x * y)});
        png.rows.push_back(row);
    }
    Loaded loaded = Load(EncodePng(png));
    ASSERT_NE(loaded.image, nullptr);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(loaded.image->GetPixel(x, y), uint32_t(x << 16 | y << 8 | x * y)) << x << "," << y;
}

TEST(CFormatPNGTest, LoadDataThroughTheManagerDropsTheMask)
{
    PngSpec rgba;
    rgba.colorType = 6;
    rgba.rows = {{1, 2, 3, 4}};
    TempFile file("mask.png");
    file.Write(EncodePng(rgba));
    // Loading only the image through the manager leaves alpha inside the pixel, 0x04010203.
    std::unique_ptr<ImageData> image(ImageFormatManager::Instance().LoadData(file.Path()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixel(0, 0), 0x04010203u);

    PngSpec greyAlpha;
    greyAlpha.width = 2;
    greyAlpha.height = 2;
    greyAlpha.colorType = 4;
    // 2 × 2 grey-and-alpha, plain and interlaced; the image rows must hold only the grey bytes 10,
    // 20 and 30, 40.
    greyAlpha.rows = {{10, 1, 20, 2}, {30, 3, 40, 4}};
    for (bool interlaced : {false, true})
    {
        greyAlpha.interlaced = interlaced;
        file.Write(EncodePng(greyAlpha));
        std::unique_ptr<ImageData> grey(ImageFormatManager::Instance().LoadData(file.Path()));
        ASSERT_NE(grey, nullptr) << interlaced;
        EXPECT_EQ(grey->GetRow(0)[1], 20) << interlaced;
        EXPECT_EQ(grey->GetRow(1)[0], 30) << interlaced;
    }
}

TEST(CFormatPNGTest, BadInput)
{
    Bytes good = EncodePng(Rgb2x2());
    PngSpec rgb = Rgb2x2();
    // withHeader pairs any header with the 2 × 2 RGB scanlines, so only the header values differ
    // between these cases.
    auto withHeader = [&](uint32_t width, uint32_t height, uint32_t depth, uint32_t type) {
        PngSpec spec = rgb;
        spec.width = width;
        spec.height = height;
        spec.depth = depth;
        spec.colorType = type;
        return Signature().Append(Chunk("IHDR", Header(spec))).Append(Chunk("IDAT", Compress(Scanlines(rgb))))
            .Append(Chunk("IEND", {}));
    };
    Bytes badSignature = good;
    badSignature[1] = 'Q';
    Bytes badCrc = good;
    // 8 signature bytes, 8 of length and type, and 13 of IHDR data lead to the first byte of the
    // IHDR CRC.
    badCrc[8 + 8 + 13] ^= 0x01;
    Bytes dataCrc = good;
    // IEND takes the last 12 bytes, so size − 13 is the last byte of the IDAT CRC.
    dataCrc[dataCrc.size() - 12 - 1] ^= 0x40;
    Bytes noHeader = Signature().Append(Chunk("IDAT", Compress(Scanlines(rgb)))).Append(Chunk("IEND", {}));
    Bytes paletteFirst = Signature().Append(Chunk("PLTE", {1, 2, 3})).Append(Chunk("IHDR", Header(rgb)));
    Bytes garbage = Signature().Append(Chunk("IHDR", Header(rgb))).Append(Chunk("IDAT", {1, 2, 3, 4, 5, 6}));
    Bytes lyingLength = good;
    // 8 + 8 + 13 + 4 = 33 is where the IDAT length starts, and +3 is its low byte; 0xFF there
    // makes the length reach past the end of the file.
    lyingLength[8 + 8 + 13 + 4 + 3] = 0xFF;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"signature cut", std::vector<uint8_t>(good.begin(), good.begin() + 5)},
        {"bad signature", badSignature},
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"IHDR not first", noHeader},
        {"PLTE before IHDR", paletteFirst},
        {"bad IHDR crc", badCrc},
        {"bad IDAT crc", dataCrc},
        {"IDAT cut", std::vector<uint8_t>(good.begin(), good.begin() + 8 + 25 + 10)},
        {"IDAT length past the end", lyingLength},
        {"no IEND", std::vector<uint8_t>(good.begin(), good.end() - 12)},
        {"IDAT not zlib", garbage},
        {"width 0", withHeader(0, 2, 8, 2)},
        {"height 0", withHeader(2, 0, 8, 2)},
        {"width 2^31", withHeader(0x80000000u, 2, 8, 2)},
        {"width past the bound", withHeader(20000, 2, 8, 2)},
        {"product past the bound", withHeader(16384, 16384, 16, 6)},
        {"rgb of 4 bits", withHeader(2, 2, 4, 2)},
        {"colour type 5", withHeader(2, 2, 8, 5)},
        {"palette image without PLTE", withHeader(2, 2, 8, 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case must give no set.
        EXPECT_EQ(Load(c.bytes, "bad.png").set, nullptr);
    }
}

TEST(CFormatPNGTest, MutatedFilesLoadOrFailCleanly)
{
    PngSpec indexed;
    indexed.width = 5;
    indexed.height = 3;
    indexed.depth = 2;
    indexed.colorType = 3;
    // 2-bit indices 0–3 across 5 pixels per row, with 4 PLTE entries and a tRNS list of 2.
    indexed.rows = {{0x1B, 0x40}, {0xE4, 0x00}, {0x55, 0xC0}};
    indexed.plte = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    indexed.trns = {0, 255};
    PngSpec interlaced;
    interlaced.width = 6;
    interlaced.height = 4;
    interlaced.colorType = 6;
    interlaced.interlaced = true;
    // 6 × 4 RGBA with 24 bytes per row, interlaced.
    interlaced.rows.assign(4, std::vector<uint8_t>(24, 0x77));
    std::vector<uint8_t> files[] = {EncodePng(Rgb2x2()), EncodePng(indexed), EncodePng(interlaced)};
    for (const std::vector<uint8_t>& good : files)
        EXPECT_GT(MutationRun(good, "mutant.png", 300), 0);
}

TEST(CFormatPNGTest, GreyAndAlphaSplitRowByRowOrAfterTheLastPass)
{
    PngSpec greyAlpha;
    greyAlpha.width = 3;
    // With 9 rows, the first pass, which steps by 8, holds rows 0 and 8. Width 3 leaves the pass
    // starting at column 4 empty.
    greyAlpha.height = 9;
    greyAlpha.colorType = 4;
    for (uint8_t y = 0; y < 9; ++y)
        greyAlpha.rows.push_back({uint8_t(y * 10), uint8_t(y), uint8_t(y * 10 + 1), uint8_t(y + 100),
                                  uint8_t(y * 10 + 2), uint8_t(y + 200)});
    for (bool interlaced : {false, true})
    {
        SCOPED_TRACE(interlaced);
        greyAlpha.interlaced = interlaced;
        Loaded ga = Load(EncodePng(greyAlpha));
        ASSERT_NE(ga.image, nullptr);
        ASSERT_NE(ga.mask, nullptr);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 3; ++x)
            {
                EXPECT_EQ(ga.image->GetRow(y)[x], greyAlpha.rows[size_t(y)][size_t(x) * 2]);
                EXPECT_EQ(ga.mask->GetRow(y)[x], greyAlpha.rows[size_t(y)][size_t(x) * 2 + 1]);
            }
    }
}

// More decoded bytes than zlib could inflate from the whole file is a lying
// header: refused before any image is made, with its line.
TEST(CFormatPNGTest, DeclaredPixelsBeyondTheFileAreRefused)
{
    ViewerRecorder viewer;
    // Writes a header and an IDAT of rawBytes zeros, which compress to a few bytes whatever the
    // header claims.
    auto declaring = [](uint32_t width, uint32_t height, uint32_t depth, uint32_t type, size_t rawBytes) {
        PngSpec spec;
        spec.width = width;
        spec.height = height;
        spec.depth = depth;
        spec.colorType = type;
        return Signature().Append(Chunk("IHDR", Header(spec))).Append(Chunk("IDAT", Compress(std::vector<uint8_t>(rawBytes))))
            .Append(Chunk("IEND", {}));
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
    };
    // The first three cases claim far more than these few bytes could inflate to; 4096 × 3 + 1 =
    // 12289 is a single scanline with its filter byte. 512 × 1025 is the complete data, 512 rows
    // of 1 + 512 × 2 bytes, and although all zeros compress small it must still load.
    const Case cases[] = {
        {"16384 x 16384 grey and alpha of 16 bits", declaring(16384, 16384, 16, 4, 4), false},
        {"16384 x 16384 rgba", declaring(16384, 16384, 8, 6, 4), false},
        {"4096 x 4096 rgb of one row", declaring(4096, 4096, 8, 2, 4096 * 3 + 1), false},
        {"512 x 512 grey and alpha, all zero", declaring(512, 512, 8, 4, 512 * 1025), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared per case, so the message check sees only this file's output.
        viewer.Clear();
        EXPECT_EQ(Load(c.bytes, "lying.png").set != nullptr, c.loads);
        EXPECT_EQ(viewer.ReceivedContaining("more pixels than the file could hold"), !c.loads);
    }
    // The refused 16384 × 16384 file takes at most 70 bytes.
    EXPECT_LE(cases[0].bytes.size(), 70u);
}
