/*
 * Tests the process-wide ImageFormatManager. It should pick a reader by file content before file
 * name, pick a writer by the image's pixel format whatever the extension, and let a later
 * registration under the same description take over. Files are built with the Bytes and TempFile
 * fixtures and passed to GetFormatName, LoadData, LoadSet and SaveData. The optional out-pointer
 * reports which format object did the work. All tests share the singleton from Instance(), so
 * formats registered in one test are handed to the same object the others use.
 */
#include "ImageFileFixtures.h"

#include "Grafik/CAbstractFormat.h"

#include <gtest/gtest.h>

using QZ::Graphic::ImageData;
using namespace fixtures;

namespace
{
// A plug-in for paths ending in "ZZZ" whose sets hold frames frames.
class FakeFormat : public CAbstractFormat
{
public:
    FakeFormat(const char* description, int frames) : m_description(description), m_frames(frames) {}

    bool IsFileOfType(const char* path) override
    {
        std::string text(path);
        // Only a lower-case "zzz" suffix matches, compared case-sensitively, so "a.zzz" matches
        // and "a.ZZZ" does not. The size check comes first so that text.size() - 3 cannot wrap
        // around for paths shorter than three characters.
        return text.size() >= 3 && text.compare(text.size() - 3, 3, "zzz") == 0;
    }
    bool CanSave(const ImageData*) override { return false; }
    const char* GetDescription() override { return m_description; }
    const char* GetFilter() override { return "*.zzz"; }
    // Ignores the path and builds m_frames frames. Frame i gets a one-row image that is i + 1
    // pixels wide, so frame 0 is 1 wide and frame 1 is 2 wide, as the last test checks. With zero
    // frames the set is empty, and the test expects LoadData to turn that into null.
    ImageSet* Load(const char*) override
    {
        auto* set = new ImageSet;
        for (int i = 0; i < m_frames; ++i)
        {
            auto* image = new ImageData;
            image->CreateData(i + 1, 1, 7, 0);
            set->AddFrame(image, new ImageData);
        }
        return set;
    }
    bool Save(const char*, const ImageData*, const ImageData*) override { return false; }

private:
    const char* m_description;
    int m_frames;
};

// A 1x1, 24-bit BMP. The file header is "BM", a zero file size, zero reserved bytes and pixel data
// at offset 54. The 40-byte info header gives width 1, height 1, one plane and 24 bits, then six
// zero fields. Last comes one pixel stored blue, green, red as 1, 2, 3, which reads back as
// 0x030201. A zero byte pads the three-byte row to four.
Bytes SmallBmp()
{
    Bytes b;
    b.Text("BM").U32(0).U32(0).U32(54).U32(40).U32(1).U32(1).U16(1).U16(24);
    b.U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U8(1).U8(2).U8(3).U8(0);
    return b;
}
}

TEST(ImageFormatManagerTest, FormatsRegisterBeforeMain)
{
    ImageFormatManager& manager = ImageFormatManager::Instance();
    TempFile bmp("named.dat");
    bmp.Write(SmallBmp());
    EXPECT_STREQ(manager.GetFormatName(bmp.Path()), "BMP Image");
    // No file exists at this path, yet it is named PNG from an upper-case extension. The missing
    // .tga path below gives Unknown, so in these expectations only the TGA name depends on a
    // readable file.
    EXPECT_STREQ(manager.GetFormatName("Z:/no/such/picture.PNG"), "PNG Image");
    TempFile tga("picture.tga");
    tga.Write(Bytes().U32(0));
    EXPECT_STREQ(manager.GetFormatName(tga.Path()), "TGA Image");
    EXPECT_STREQ(manager.GetFormatName("Z:/no/such/picture.tga"), "Unknown");
    // The order is BMP, IGF, PNG, TGA: a kind byte wins over the names.
    tga.Write(Bytes().U8(6));
    EXPECT_STREQ(manager.GetFormatName(tga.Path()), "IGF Image");
    TempFile png("picture.png");
    png.Write(Bytes().U8(1));
    // A .png file whose first byte is 1 is also claimed by IGF, because IGF is asked before PNG in
    // the order noted above.
    EXPECT_STREQ(manager.GetFormatName(png.Path()), "IGF Image");
    EXPECT_STREQ(manager.GetFormatName("Z:/no/such/picture.gif"), "Unknown");

    CAbstractFormatInterface* used = nullptr;
    // LoadData fills used with the format object that produced the image. The BMP reader then
    // reports no set support and refuses SaveSet, here with a null set.
    std::unique_ptr<ImageData> image(manager.LoadData(bmp.Path(), &used));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(used, nullptr);
    EXPECT_STREQ(used->GetDescription(), "BMP Image");
    EXPECT_EQ(image->GetPixel(0, 0), 0x030201u);
    EXPECT_FALSE(used->SupportsSets(true));
    EXPECT_FALSE(used->SaveSet(bmp.Path(), nullptr));
}

TEST(ImageFormatManagerTest, ReadersAreChosenByContentThenName)
{
    ImageFormatManager& manager = ImageFormatManager::Instance();
    TempFile pngInBmp("content.bmp");
    // The eight bytes are the PNG signature, followed by a zero word. Content sends the file to
    // the PNG reader, and the .bmp name does not rescue it: the truncated data fails, and the load
    // gives null with used left null.
    pngInBmp.Write(Bytes().U8(0x89).Text("PNG").U8(13).U8(10).U8(26).U8(10).U32(0));
    CAbstractFormatInterface* used = nullptr;
    EXPECT_EQ(manager.LoadData(pngInBmp.Path(), &used), nullptr);
    EXPECT_EQ(used, nullptr);

    TempFile bmpAsPng("content.png");
    bmpAsPng.Write(SmallBmp());
    std::unique_ptr<ImageSet> set(manager.LoadSet(bmpAsPng.Path(), &used));
    ASSERT_NE(set, nullptr);
    EXPECT_STREQ(used->GetDescription(), "BMP Image");

    Bytes broken = SmallBmp();
    // Cutting the file to 30 bytes ends it inside the 54-byte header, so LoadSet yields null
    // rather than a partial image.
    broken.resize(30);
    bmpAsPng.Write(broken);
    EXPECT_EQ(manager.LoadSet(bmpAsPng.Path()), nullptr);
}

TEST(ImageFormatManagerTest, WritersAreChosenByPixelFormat)
{
    ImageFormatManager& manager = ImageFormatManager::Instance();
    TempFile file("written.tga");
    for (uint32_t format : {1u, 3u, 5u, 6u, 11u, 12u})
    {
        SCOPED_TRACE(format);
        std::unique_ptr<ImageData> image = Pattern(3, 2, format);
        // Format 3 is treated as two bytes per pixel here. The top bit of each pixel's second byte
        // is cleared before saving, so only values with that bit clear go through the round trip.
        if (format == 3)
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x)
                    image->GetRow(y)[x * 2 + 1] &= 0x7F;
        ASSERT_TRUE(manager.SaveData(file.Path(), image.get()));
        EXPECT_EQ(file.Read()[0], 'B');
        std::unique_ptr<ImageData> loaded(manager.LoadData(file.Path()));
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(SamePixels(*loaded, *image));
    }
    // Formats 4 and 7 go to IGF whatever the name; an ".igf" copy loads, 7 as 6.
    TempFile copy("written.igf");
    for (uint32_t format : {4u, 7u})
    {
        SCOPED_TRACE(format);
        std::unique_ptr<ImageData> image = Pattern(3, 2, format);
        ASSERT_TRUE(manager.SaveData(file.Path(), image.get()));
        std::vector<uint8_t> bytes = file.Read();
        EXPECT_EQ(bytes[0], 1);
        EXPECT_EQ(bytes[1], format == 4 ? 16 : 32);
        copy.Write(bytes);
        CAbstractFormatInterface* used = nullptr;
        std::unique_ptr<ImageData> loaded(manager.LoadData(copy.Path(), &used));
        ASSERT_NE(loaded, nullptr);
        EXPECT_STREQ(used->GetDescription(), "IGF Image");
        EXPECT_EQ(loaded->GetFormat(), format == 4 ? 4u : 6u);
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(memcmp(loaded->GetRow(y), image->GetRow(y), size_t(image->GetLineBytes())), 0);
    }

    // These pixel formats have no writer, and neither does a null image, so SaveData reports false
    // for each.
    for (uint32_t format : {2u, 8u, 9u, 13u})
    {
        std::unique_ptr<ImageData> image = Pattern(2, 2, format);
        EXPECT_FALSE(manager.SaveData(file.Path(), image.get())) << format;
    }
    EXPECT_FALSE(manager.SaveData(file.Path(), nullptr));
}

TEST(ImageFormatManagerTest, LaterRegistrationReplacesAndLoadDataTakesTheFirstImage)
{
    // Static, because the manager keeps the pointers passed to RegisterFormat beyond this test's
    // scope.
    static FakeFormat empty("ZZZ Test Image", 0);
    static FakeFormat two("ZZZ Test Image", 2);
    ImageFormatManager& manager = ImageFormatManager::Instance();
    manager.RegisterFormat(empty.GetDescription(), &empty);
    EXPECT_EQ(empty.LoadData("a.zzz"), nullptr);
    EXPECT_EQ(manager.LoadData("a.zzz"), nullptr);

    // Same description as empty, so later lookups of "a.zzz" reach two: used points at it, and
    // LoadData returns frame 0's first image, which is 1 pixel wide.
    manager.RegisterFormat(two.GetDescription(), &two);
    CAbstractFormatInterface* used = nullptr;
    std::unique_ptr<ImageData> image(manager.LoadData("a.zzz", &used));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(used, &two);
    EXPECT_EQ(image->GetWidth(), 1);
    std::unique_ptr<ImageSet> set(manager.LoadSet("a.zzz"));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->FrameCount(), 2u);
    EXPECT_EQ(set->GetImage(1, 0)->GetWidth(), 2);
    EXPECT_EQ(set->GetImage(1, 1), nullptr);
    EXPECT_EQ(set->GetImage(2, 0), nullptr);
    EXPECT_EQ(set->GetFrame(2), nullptr);
    EXPECT_EQ(set->GetFrame(0)->delay, 0u);
    // DetachImage hands the image to the caller and leaves null in its slot. Slot 1 of frame 0
    // yields null when detached, as it does through GetImage.
    std::unique_ptr<ImageData> detached(set->DetachImage(0, 0));
    EXPECT_EQ(set->GetImage(0, 0), nullptr);
    EXPECT_EQ(set->DetachImage(0, 1), nullptr);
    EXPECT_STREQ(manager.GetFormatName("a.zzz"), "ZZZ Test Image");
}
