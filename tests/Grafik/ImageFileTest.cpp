/*
 * Tests Image files: saving and loading each file kind, loading from a stream and from a handle,
 * raw BTN and TGA input, and hand-made or randomly mutated files. A failed load must return false
 * and leave the image with no data and no run list. CompressedFile builds a small kind-5 file
 * around any run list, so the failure cases can vary the list and its declared size.
 */
#include "ImageFileFixtures.h"

#include "Data/FileStream.h"
#include "Grafik/GFXPage.h"
#include "Grafik/Image.h"
#include "Grafik/Palette.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace
{
// An image file of kind 5: 3 x 2 at depth 8, key 0, with its list.
// The list's size field says declaredSize when given.
Bytes CompressedFile(const std::vector<uint8_t>& list, int64_t declaredSize = -1)
{
    Bytes b;
    // Kind, depth, a 32-bit field, width 3, height 2 and another 32-bit field, then 6 pixel bytes.
    // Row 1 begins with 9.
    b.U8(5).U8(8).U32(1).U16(3).U16(2).U32(0);
    b.U8(0).U8(7).U8(7).U8(9).U8(0).U8(0);
    return b.U32(declaredSize < 0 ? uint32_t(list.size()) : uint32_t(declaredSize)).Append(list);
}

// The failure cases below each alter this valid list by one or a few bytes.
const std::vector<uint8_t> GoodList = {2, 0, 0x81, 0x02, 2, 0, 0x01, 0x82};

Image Sample(uint8_t depth)
{
    Image image(5, 3, depth, 0, 0);
    for (uint32_t i = 0; i < image.GetDataSize(); ++i)
        image.GetData()[i] = uint8_t(i * 13 + 1);
    // Pixel (0, 0) equals the key 0, so each sample has a transparent pixel for Compress to find.
    image.PutPixel(0, 0, 0);
    return image;
}

bool SameImage(const Image& a, const Image& b)
{
    return a.GetDepth() == b.GetDepth() && a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           a.GetTransparentColor() == b.GetTransparentColor() && a.GetDataSize() == b.GetDataSize() &&
           memcmp(a.GetData(), b.GetData(), a.GetDataSize()) == 0;
}
}

TEST(ImageFileTest, SaveAndLoadEachKind)
{
    Palette palette(256);
    palette.SetColor(3, 1, 2, 3);
    struct Case
    {
        bool withList;
        const Palette* palette;
        uint8_t kind;
        bool listComesBack;
    };
    // Only kind 5, which has a list and no palette, gives its run list back on load. Kind 7 also
    // saves a list but loads without one.
    const Case cases[] = {{false, nullptr, 1, false}, {true, nullptr, 5, true}, {false, &palette, 6, false},
                          {true, &palette, 7, false}};
    for (const Case& c : cases)
    {
        Image image = Sample(16);
        image.Compress(true);
        TempFile file("kind.img");
        ASSERT_TRUE(image.Save(file.Path(), c.withList, c.palette));
        std::vector<uint8_t> bytes = file.Read();
        ASSERT_GE(bytes.size(), 6u);
        EXPECT_EQ(bytes[0], c.kind);
        EXPECT_EQ(bytes[1], 16);
        Image loaded(file.Path());
        EXPECT_TRUE(SameImage(loaded, image)) << int(c.kind);
        EXPECT_EQ(loaded.GetCompressList() != nullptr, c.listComesBack) << int(c.kind);
        if (c.palette)
        {
            // The palette fills the last 768 bytes (256 entries of 3). Entry 3 begins 9 bytes in,
            // and its first byte is the 1 set above.
            EXPECT_EQ(bytes[bytes.size() - 768 + 9], 1);
        }
    }
}

TEST(ImageFileTest, LoadFromStreamAndHandle)
{
    Image image = Sample(24);
    image.Compress(true);
    TempFile file("stream.img");
    ASSERT_TRUE(image.Save(file.Path(), true, nullptr));

    QZ::IO::FileStream stream(file.Path(), 1);
    Image fromStream(stream);
    EXPECT_TRUE(SameImage(fromStream, image));
    EXPECT_EQ(fromStream.GetCompressListSize(), image.GetCompressListSize());

    HANDLE handle = CreateFileA(file.Path(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    Image fromHandle;
    // The handle is freshly opened at offset 0, so Load reads the whole file.
    EXPECT_TRUE(fromHandle.Load(handle));
    CloseHandle(handle);
    EXPECT_TRUE(SameImage(fromHandle, image));
    EXPECT_FALSE(fromHandle.Load(INVALID_HANDLE_VALUE));
}

TEST(ImageFileTest, BtnAndTga)
{
    TempFile btn("raw.btn");
    btn.Write(Bytes().U16(2).U16(1).U16(0x7FFF).U16(0x001F));
    Image raw;
    // Width 2 and height 1 in 16-bit fields, then the pixels. Loading with 16 reports depth 15.
    ASSERT_TRUE(raw.LoadBTN(btn.Path(), 16));
    EXPECT_EQ(raw.GetDepth(), 15);
    EXPECT_EQ(raw.GetPixel(1, 0), 0x001Fu);

    TempFile tga("plain.tga");
    // ID length 1, colour map present, true-colour type 2, and two 15-bit map entries, so the
    // reader must skip the ID byte 0xEE and 4 map bytes. A descriptor of 0 means rows are stored
    // bottom-up, so the second stored pixel, 0x2222, is row 0.
    tga.Write(Bytes().U8(1).U8(1).U8(2).U16(0).U16(2).U8(15).U16(0).U16(0).U16(1).U16(2).U8(16).U8(0).U8(0xEE)
                  .U16(0).U16(0).U16(0x1111).U16(0x2222));
    Image fromTga;
    ASSERT_TRUE(fromTga.LoadTGA(tga.Path()));
    EXPECT_EQ(fromTga.GetDepth(), 16);
    EXPECT_EQ(fromTga.GetPixel(0, 0), 0x2222u);
    EXPECT_EQ(fromTga.GetPixel(0, 1), 0x1111u);
}

TEST(ImageFileTest, GoodCompressedFileLoadsItsList)
{
    TempFile file("good.img");
    file.Write(CompressedFile(GoodList));
    Image image(file.Path());
    ASSERT_NE(image.GetCompressList(), nullptr);
    EXPECT_EQ(image.GetCompressListSize(), GoodList.size());
    EXPECT_EQ(image.GetPixel(0, 1), 9u);
}

TEST(ImageFileTest, LyingFilesFailCleanly)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    Bytes hugeRecord;
    // Claims 65535 x 65535 at 32 bits with no pixels behind it.
    hugeRecord.U8(1).U8(32).U32(1).U16(0xFFFF).U16(0xFFFF).U32(0).U32(0);
    const Case cases[] = {
        {"empty", {}},
        {"header cut", Bytes().U8(1).U8(8).U16(1)},
        {"record cut", Bytes().U8(1).U8(8).U32(1).U16(3)},
        {"rows cut", Bytes().U8(1).U8(8).U32(1).U16(3).U16(2).U32(0).U8(1)},
        {"huge size", hugeRecord},
        {"list size past the end", CompressedFile(GoodList, 9)},
        {"list missing", Bytes().U8(5).U8(8).U32(1).U16(1).U16(1).U32(0).U8(1)},
        {"list cut", [] {
             Bytes b = CompressedFile(GoodList);
             b.pop_back();
             return b;
         }()},
        {"runs too short", CompressedFile({2, 0, 0x81, 0x01, 2, 0, 0x01, 0x82})},
        {"runs too long", CompressedFile({2, 0, 0x81, 0x03, 2, 0, 0x01, 0x82})},
        {"whole-row run plus more", CompressedFile({2, 0, 0x00, 0x01, 1, 0, 0x80})},
        {"row count past the list", CompressedFile({2, 0, 0x81, 0x02, 9, 0, 0x01, 0x82})},
        {"rows missing", CompressedFile({2, 0, 0x81, 0x02})},
        {"bytes after the rows", CompressedFile({2, 0, 0x81, 0x02, 2, 0, 0x01, 0x82, 0x80})},
        {"huge list size", CompressedFile(GoodList, 0xFFFFFFFF)},
    };
    for (const Case& c : cases)
    {
        TempFile file("lying.img");
        file.Write(c.bytes);
        // Starts each case with data and a run list, so the checks prove that a failed load clears
        // both.
        Image image(uint16_t(4), uint16_t(4), uint8_t(8), 0, 0);
        image.Compress(true);
        EXPECT_FALSE(image.Load(file.Path())) << c.name;
        EXPECT_EQ(image.GetData(), nullptr) << c.name;
        EXPECT_EQ(image.GetCompressList(), nullptr) << c.name;
    }
}

TEST(ImageFileTest, LyingRawImagesFailCleanly)
{
    TempFile btn("lying.btn");
    // 65535 x 65535 with a single pixel.
    btn.Write(Bytes().U16(0xFFFF).U16(0xFFFF).U16(1));
    Image image;
    EXPECT_FALSE(image.LoadBTN(btn.Path(), 32));
    EXPECT_EQ(image.GetData(), nullptr);

    TempFile tga("lying.tga");
    tga.Write(Bytes().U8(0).U8(0).U8(2).U16(0).U16(0).U8(0).U16(0).U16(0).U16(0xFFFF).U16(0xFFFF).U8(32).U8(0));
    EXPECT_FALSE(image.LoadTGA(tga.Path()));
    EXPECT_EQ(image.GetData(), nullptr);
}

TEST(ImageFileTest, MutatedFilesLoadOrFailCleanly)
{
    Bytes good = CompressedFile(GoodList);
    TempFile file("mutant.img");
    uint32_t seed = 777;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    QZ::Graphic::GFXPage page;
    page.Init(nullptr, 8, 8, 8);
    std::vector<uint8_t> pixels(size_t(page.GetPitch()) * 8);
    page.SetData(pixels.data());
    int loaded = 0;
    for (int round = 0; round < 500; ++round)
    {
        std::vector<uint8_t> bytes = good;
        // One to three edits, each either a truncation (one in five) or an overwrite. Truncation
        // can empty the file, which ends the edits.
        for (int i = 1 + int(next() % 3); i > 0; --i)
        {
            size_t at = next() % bytes.size();
            if (next() % 5 == 0)
                bytes.resize(at);
            else
                bytes[at] = uint8_t(next());
            if (bytes.empty())
                break;
        }
        file.Write(bytes);
        Image image(file.Path());
        if (!image.GetData())
            continue;
        ++loaded;
        if (image.GetCompressList())
        {
            // Any run list that survives loading must pass the same validity check.
            EXPECT_TRUE(Image::IsValidCompressList(image.GetCompressList(), image.GetCompressListSize(),
                                                   image.GetWidth(), image.GetHeight()));
        }
        // Whatever loaded can be drawn through its runs, clipped on every side.
        for (int at : {-2, 0, 6})
            image.PutImage(&page, at, at - 1, Image::DrawCompressed, nullptr);
    }
    // At least one mutant must load, or the drawing checks above never ran.
    EXPECT_GT(loaded, 0);
}
