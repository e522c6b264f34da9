/*
 * Builds IGF files from a 14-byte header followed by rows, compression lists and palette blocks,
 * and checks how the IGF format object probes, loads and saves them. Igf finds that object by
 * loading a probe file through the manager and keeping the format pointer it reports; the tests
 * then call it directly. Probing goes by the kind byte whatever the file name, while loading
 * refuses a file the probe accepted. Save tests check the kind and depth bytes, exact round trips,
 * refusal before any file exists, and sets read back by Animation. Damaged, cut or mutated files
 * must give null.
 */
#include "ImageFileFixtures.h"

#include "Grafik/Animation.h"
#include "Grafik/CAbstractFormatInterface.h"
#include "Grafik/Image.h"

#include <gtest/gtest.h>

#include <cstring>

using QZ::Graphic::ImageData;
using namespace fixtures;

namespace
{
struct IgfHeader
{
    uint32_t kind = 1;
    uint32_t depth = 8;
    uint32_t width = 3;
    uint32_t height = 2;
};

Bytes IgfFile(const IgfHeader& h, const std::vector<uint8_t>& after)
{
    Bytes b;
    // 1 + 1 + 4 + 2 + 2 + 4 = 14 header bytes, with the constants 1 and 0 in the two 32-bit
    // fields.
    b.U8(h.kind).U8(h.depth).U32(1).U16(h.width).U16(h.height).U32(0);
    return b.Append(after);
}

std::vector<uint8_t> Rows(size_t bytes)
{
    std::vector<uint8_t> rows(bytes);
    // Byte i is i × 7 + 1 modulo 256 (1, 8, 15, 22, …), so neighbouring bytes differ and a
    // misplaced row shows.
    for (size_t i = 0; i < bytes; ++i)
        rows[i] = uint8_t(i * 7 + 1);
    return rows;
}

Bytes PaletteBlock(size_t entryBytes = 768)
{
    Bytes b;
    // One leading zero byte, then entryBytes bytes counting down from 255. The default 768 holds
    // 256 RGB entries, so entry 0 is 255, 254, 253 and entry 1 ends in blue 250.
    b.U8(0);
    for (size_t i = 0; i < entryBytes; ++i)
        b.U8(uint8_t(255 - i % 256));
    return b;
}

// Like the BMP helper but checks only the format name; a refused file gives null.
std::unique_ptr<ImageData> Load(const std::vector<uint8_t>& bytes, const char* name = "load.igf")
{
    TempFile file(name);
    file.Write(bytes);
    std::string format;
    std::unique_ptr<ImageSet> set = LoadSet(file, &format);
    if (!set)
        return nullptr;
    EXPECT_EQ(format, "IGF Image");
    return std::unique_ptr<ImageData>(set->DetachImage(0, 0));
}

// Loads a default file (kind 1, 8 bits, 3 × 2) so the manager reports which format object took it.
// The set is discarded, and the pointer is used on its own afterwards.
CAbstractFormatInterface* Igf()
{
    TempFile probe("probe.igf");
    probe.Write(IgfFile({}, Rows(6)));
    CAbstractFormatInterface* format = nullptr;
    std::unique_ptr<ImageSet> set(ImageFormatManager::Instance().LoadSet(probe.Path(), &format));
    return format;
}
}

TEST(CFormatIGFTest, ProbeTakesTheKindByteAndLoadTakesTheName)
{
    CAbstractFormatInterface* igf = Igf();
    ASSERT_NE(igf, nullptr);
    EXPECT_STREQ(igf->GetDescription(), "IGF Image");
    EXPECT_STREQ(igf->GetFilter(), "*.igf");
    EXPECT_TRUE(igf->SupportsSets(true));
    EXPECT_FALSE(igf->SupportsSets(false));

    TempFile dat("kind6.dat");
    // A kind-6 file named .dat passes the probe, yet both the format's Load and the manager refuse
    // it.
    dat.Write(IgfFile({6, 8, 3, 2}, Bytes().Append(Rows(6)).Append(PaletteBlock())));
    EXPECT_TRUE(igf->IsFileOfType(dat.Path()));
    EXPECT_EQ(igf->Load(dat.Path()), nullptr);
    EXPECT_EQ(ImageFormatManager::Instance().LoadData(dat.Path()), nullptr);
    // These kind bytes fail the probe, and so does a path that cannot be opened.
    for (uint8_t kind : {0, 2, 4, 8, 0xFF})
    {
        dat.Write(Bytes().U8(kind));
        EXPECT_FALSE(igf->IsFileOfType(dat.Path())) << int(kind);
    }
    EXPECT_FALSE(igf->IsFileOfType("Z:/no/such/file.igf"));

    // A stored TGA whose ID length looks like a kind still loads as TGA.
    TempFile tga("id5.tga");
    Bytes file;
    // A TGA header whose first byte, the ID length, is 5, followed by the 5 ID bytes and one
    // 24-bit pixel.
    file.U8(5).U8(0).U8(2).U16(0).U16(0).U8(0).U16(0).U16(0).U16(1).U16(1).U8(24).U8(0);
    file.Text("abcde").U8(10).U8(20).U8(30);
    tga.Write(file);
    EXPECT_TRUE(igf->IsFileOfType(tga.Path()));
    std::string format;
    // Although the IGF probe accepts this file, the loaded set reports TGA and reads the pixel
    // bytes 10, 20, 30 as 0x1E140A.
    std::unique_ptr<ImageSet> set = LoadSet(tga, &format);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(format, "TGA Image");
    EXPECT_EQ(set->GetImage(0, 0)->GetPixel(0, 0), 0x1E140Au);
}

TEST(CFormatIGFTest, KindsDepthsAndPalettes)
{
    // Kind 6 is rows then a palette block, and loads as format 1 with 256 entries in red, green,
    // blue order.
    std::unique_ptr<ImageData> paletted = Load(IgfFile({6, 8, 3, 2}, Bytes().Append(Rows(6)).Append(PaletteBlock())));
    ASSERT_NE(paletted, nullptr);
    EXPECT_EQ(paletted->GetFormat(), 1u);
    EXPECT_EQ(paletted->GetPalette().Count(), 256u);
    EXPECT_EQ(paletted->GetPalette().Red(0), 255);
    EXPECT_EQ(paletted->GetPalette().Blue(1), 250);
    EXPECT_EQ(paletted->GetRow(1)[2], Rows(6)[5]);
    EXPECT_EQ(IgfFile({6, 8, 3, 2}, Bytes().Append(Rows(6)).Append(PaletteBlock())).size(), 14u + 6 + 1 + 768);

    Bytes listThenPalette;
    // Kind 7 carries a 32-bit length and that many bytes before the palette block. The list is
    // passed over, and both palette and rows still read correctly.
    listThenPalette.Append(Rows(6)).U32(5).Text("LISTS").Append(PaletteBlock());
    std::unique_ptr<ImageData> both = Load(IgfFile({7, 8, 3, 2}, listThenPalette));
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->GetPalette().Green(0), 254);
    EXPECT_EQ(both->GetRow(0)[0], Rows(6)[0]);

    // Kind 1 is rows only, so no palette.
    std::unique_ptr<ImageData> plain = Load(IgfFile({1, 8, 3, 2}, Rows(6)));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetFormat(), 1u);
    EXPECT_FALSE(plain->HasPalette());

    // Kind 5 ends with a list length, here 0.
    std::unique_ptr<ImageData> listed = Load(IgfFile({5, 24, 1, 1}, Bytes().Append(Rows(3)).U32(0)));
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->GetFormat(), 5u);

    const std::pair<uint32_t, uint32_t> depths[] = {{8, 1}, {15, 3}, {16, 4}, {24, 5}, {32, 6}};
    for (auto [depth, format] : depths)
    {
        // Multiplying before dividing gives at least the bytes needed. Depth 15 yields 4 × 22 / 8
        // = 11 bytes where 2 × 2 × 2 = 8 would do, so trailing bytes are accepted.
        std::unique_ptr<ImageData> image = Load(IgfFile({1, depth, 2, 2}, Rows(2 * 2 * (depth + 7) / 8)));
        ASSERT_NE(image, nullptr) << depth;
        EXPECT_EQ(image->GetFormat(), format);
    }
}

TEST(CFormatIGFTest, SavedFormatsComeBackExactly)
{
    CAbstractFormatInterface* igf = Igf();
    ASSERT_NE(igf, nullptr);
    TempFile file("saved.igf");
    for (uint32_t format : {1u, 3u, 4u, 5u, 6u, 7u})
    {
        SCOPED_TRACE(format);
        std::unique_ptr<ImageData> image = Pattern(5, 3, format);
        if (format == 1)
            image->GetPalette().SetColor(9, 1, 2, 3);
        ASSERT_TRUE(igf->CanSave(image.get()));
        ASSERT_TRUE(igf->Save(file.Path(), image.get(), nullptr));
        std::vector<uint8_t> bytes = file.Read();
        // Only the paletted format is written as kind 6, all others as kind 1; the depth byte
        // comes from the table below, indexed by format number.
        EXPECT_EQ(bytes[0], format == 1 ? 6 : 1);
        const uint8_t depth[] = {0, 8, 0, 15, 16, 24, 32, 32};
        EXPECT_EQ(bytes[1], depth[format]);
        std::unique_ptr<ImageData> loaded(igf->LoadData(file.Path()));
        ASSERT_NE(loaded, nullptr);
        // Format 7 comes back as format 6, so it is checked separately after the loop.
        if (format != 7)
        {
            EXPECT_TRUE(SamePixels(*loaded, *image));
        }
        if (format == 1)
        {
            EXPECT_EQ(loaded->GetPalette(), image->GetPalette());
        }
    }
    // An image in format 7 reloads as format 6, with each 20-byte row (5 pixels of 4 bytes)
    // unchanged.
    std::unique_ptr<ImageData> argb = Pattern(5, 3, 7);
    ASSERT_TRUE(igf->Save(file.Path(), argb.get(), nullptr));
    std::unique_ptr<ImageData> loaded(igf->LoadData(file.Path()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetFormat(), 6u);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(std::memcmp(loaded->GetRow(y), argb->GetRow(y), 20), 0);

    for (uint32_t format : {0u, 2u, 8u, 9u, 11u, 12u, 13u})
        EXPECT_FALSE(igf->CanSave(Pattern(2, 2, format).get())) << format;
    EXPECT_FALSE(igf->CanSave(nullptr));
}

TEST(CFormatIGFTest, SaveRefusesBeforeCreatingTheFile)
{
    CAbstractFormatInterface* igf = Igf();
    ASSERT_NE(igf, nullptr);
    TempFile file("refused.igf");
    ImageData none;
    // 70000 does not fit the 16-bit width field.
    std::unique_ptr<ImageData> wide = Pattern(70000, 1, 1);
    std::unique_ptr<ImageData> unwritable = Pattern(2, 2, 2);
    for (const ImageData* image : {&none, wide.get(), unwritable.get(), static_cast<ImageData*>(nullptr)})
    {
        EXPECT_FALSE(igf->Save(file.Path(), image, nullptr));
        // Each refusal must leave no file behind; GetFileAttributesA reports
        // INVALID_FILE_ATTRIBUTES for a path that does not exist.
        EXPECT_EQ(GetFileAttributesA(file.Path()), INVALID_FILE_ATTRIBUTES);
    }
    // A folder that does not exist also fails.
    EXPECT_FALSE(igf->Save("Z:/no/such/folder/x.igf", Pattern(2, 2, 5).get(), nullptr));
}

TEST(CFormatIGFTest, SetsOfOneFrameAreImagesAndLargerSetsFrameFiles)
{
    CAbstractFormatInterface* igf = Igf();
    ASSERT_NE(igf, nullptr);
    TempFile file("set.igf");
    EXPECT_FALSE(igf->SaveSet(nullptr, nullptr));
    EXPECT_FALSE(igf->SaveSet(file.Path(), nullptr));

    ImageSet one;
    // A set of one frame is saved as a plain image that LoadData reads.
    one.AddFrame(Pattern(4, 2, 5).release(), nullptr);
    ASSERT_TRUE(igf->SaveSet(file.Path(), &one));
    std::unique_ptr<ImageData> loaded(igf->LoadData(file.Path()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(SamePixels(*loaded, *one.GetImage(0, 0)));
    // With its only image detached and deleted, the frame is empty and the save fails.
    delete one.DetachImage(0, 0);
    EXPECT_FALSE(igf->SaveSet(file.Path(), &one));

    ImageSet two;
    // AddFrame's result gives access to the new frame's delay; Animation reads 100 back as 0.1 and
    // 250 as 0.25.
    two.AddFrame(Pattern(4, 2, 5).release(), nullptr)->delay = 100;
    two.AddFrame(Pattern(4, 2, 5).release(), nullptr)->delay = 250;
    ASSERT_TRUE(igf->SaveSet(file.Path(), &two));
    Animation animation(file.Path());
    ASSERT_EQ(animation.GetFrameCount(), 2u);
    EXPECT_EQ(animation.GetFlags(), 3u);
    EXPECT_FLOAT_EQ(animation.GetDelay(0), 0.1f);
    EXPECT_FLOAT_EQ(animation.GetDelay(1), 0.25f);
    EXPECT_EQ(animation.GetImage(1)->GetDepth(), 24);
    // The first 12 bytes of frame 1, 4 pixels of 3 bytes, must match row 0 of the source.
    EXPECT_EQ(std::memcmp(animation.GetImage(1)->GetData(), two.GetImage(1, 0)->GetRow(0), 12), 0);

    // Frames that cannot share one depth are refused with the save.
    ImageSet mixed;
    mixed.AddFrame(Pattern(4, 2, 5).release(), nullptr);
    mixed.AddFrame(Pattern(4, 2, 6).release(), nullptr);
    EXPECT_FALSE(igf->SaveSet(file.Path(), &mixed));

    ImageSet empty;
    // An empty set still saves, as a 10-byte file.
    ASSERT_TRUE(igf->SaveSet(file.Path(), &empty));
    EXPECT_EQ(file.Read().size(), 10u);
}

TEST(CFormatIGFTest, DamagedFilesGiveNull)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Kind 7 with a 2-byte list: 14 header + 6 rows + 4 length + 2 list + 769 palette = 795 bytes.
    Bytes good = IgfFile({7, 8, 3, 2}, Bytes().Append(Rows(6)).U32(2).U8(1).U8(2).Append(PaletteBlock()));
    // Each case breaks one header value, one length or one block: width 16385 is refused even with
    // a full row of data, and 3 × 2 at 24 bits needs 18 row bytes where 17 are given.
    std::vector<Case> cases = {
        {"empty", {}},
        {"unknown kind", IgfFile({2, 8, 3, 2}, Rows(6))},
        {"unknown depth", IgfFile({1, 12, 3, 2}, Rows(12))},
        {"depth 0", IgfFile({1, 0, 3, 2}, Rows(12))},
        {"width 0", IgfFile({1, 8, 0, 2}, {})},
        {"height 0", IgfFile({1, 8, 3, 0}, {})},
        {"width 16385", IgfFile({1, 8, 16385, 1}, Rows(16385))},
        {"side 65535", IgfFile({1, 32, 65535, 65535}, Rows(64))},
        {"rows past the end", IgfFile({1, 24, 3, 2}, Rows(17))},
        {"compress list 0xFFFFFFFF", IgfFile({5, 8, 3, 2}, Bytes().Append(Rows(6)).U32(0xFFFFFFFF))},
        {"compress list past the end", IgfFile({5, 8, 3, 2}, Bytes().Append(Rows(6)).U32(3).U8(1))},
        {"palette one byte short", IgfFile({6, 8, 3, 2}, Bytes().Append(Rows(6)).Append(PaletteBlock(767)))},
    };
    // The cuts fall inside the header (1–13), right after it (14), inside and at the end of the
    // rows (19, 20), inside the list length (23), inside and after the list (25, 26), inside the
    // palette (500), and one byte short of the end.
    for (size_t cut : std::vector<size_t>{1, 2, 5, 6, 8, 10, 13, 14, 19, 20, 23, 25, 26, 500, good.size() - 1})
        cases.push_back({"cut", std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut))});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both the name and the length are traced, so a failing cut can be told apart.
        SCOPED_TRACE(c.bytes.size());
        EXPECT_EQ(Load(c.bytes, "bad.igf"), nullptr);
    }
    // The uncut file loads, so the failures above come from the damage alone.
    EXPECT_NE(Load(good), nullptr);
}

TEST(CFormatIGFTest, MutatedFilesLoadOrFailCleanly)
{
    // A 16-bit plain file, a kind-6 paletted one and a kind-7 32-bit one with list and palette,
    // each mutated 150 times.
    std::vector<uint8_t> files[] = {
        IgfFile({1, 16, 3, 2}, Rows(12)),
        IgfFile({6, 8, 4, 3}, Bytes().Append(Rows(12)).Append(PaletteBlock())),
        IgfFile({7, 32, 2, 2}, Bytes().Append(Rows(16)).U32(4).U32(0x01020304).Append(PaletteBlock())),
    };
    for (const std::vector<uint8_t>& good : files)
        EXPECT_GT(MutationRun(good, "mutant.igf", 150), 0);
}
