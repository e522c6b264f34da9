/*
 * Tests Animation: how Advance steps frames under its flags, and how the frame list is edited
 * while images join and leave it. It also covers saving and loading its frame files, older frame
 * files and raw ani files, damaged and mutated input, and drawing onto a GFXPage. Helpers make
 * images with fixed pixel ramps and spell out each file layout field by field through the Bytes
 * writer. On damaged input, loading must fail but keep the frames read before the fault. On
 * mutated input, every loaded image must still be readable at its last pixel.
 */
#include "ImageFileFixtures.h"
#include "ViewerRecorder.h"

#include "Data/FileStream.h"
#include "Grafik/Animation.h"
#include "Grafik/GFXPage.h"
#include "Grafik/Image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace fixtures;

namespace
{
Image* Frame(uint16_t width, uint16_t height, uint8_t depth, uint8_t seed, uint32_t transparent = 0)
{
    auto* image = new Image(width, height, depth, 0, transparent);
    // Pixel i gets seed + 3i, wrapping at 256; seed 4 gives 4, 7, 10 and so on.
    for (uint32_t i = 0; i < image->GetDataSize(); ++i)
        image->GetData()[i] = uint8_t(seed + i * 3);
    return image;
}

void AddFrames(Animation& animation, uint32_t count)
{
    // Frame i is a 1 x 1 image seeded with i, with a delay of 1.
    for (uint32_t i = 0; i < count; ++i)
        animation.AddFrame(Frame(1, 1, 8, uint8_t(i)), 1.0f);
}

bool SameImage(const Image& a, const Image& b)
{
    // && stops at the first mismatch, so memcmp runs only once width, height and depth agree.
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetDepth() == b.GetDepth() &&
           a.GetTransparentColor() == b.GetTransparentColor() &&
           std::memcmp(a.GetData(), b.GetData(), a.GetDataSize()) == 0;
}

// Version 8 frame file of count records of 2 x 1 pixels at depth 8.
Bytes FrameFile(uint32_t count, uint32_t declared)
{
    Bytes b;
    // The header is 10 bytes: version, depth, declared count and one more 32-bit field. Each
    // record is two 32-bit fields, width, height, a 32-bit transparent colour and two pixel bytes,
    // 18 bytes in all, so the first record ends at byte 28.
    b.U8(8).U8(8).U32(declared).U32(1);
    for (uint32_t i = 0; i < count; ++i)
        b.U32(0x3F000000).U32(0).U16(2).U16(1).U32(i).U8(i).U8(i + 1);
    return b;
}

// Older frame file: version 7, no flags and no delays.
Bytes OlderFrameFile(uint32_t count, uint32_t declared)
{
    Bytes b;
    // The header is 6 bytes: version, depth and declared count. Each record is width 1, height 2,
    // transparent colour 0x1F and two 16-bit pixels, 12 bytes, so the first record ends at byte
    // 18.
    b.U8(7).U8(16).U32(declared);
    for (uint32_t i = 0; i < count; ++i)
        b.U16(1).U16(2).U32(0x1F).U16(i).U16(0x7FFF);
    return b;
}

// Raw images of 2 x 1 pixels of pixelBytes each.
Bytes AniFile(uint32_t count, uint32_t declared, uint32_t pixelBytes = 1)
{
    Bytes b;
    // The count is 16 bits. Each image has 16-bit sides and then two pixels of pixelBytes each, so
    // at pixelBytes 1 the first image ends at byte 8.
    b.U16(declared);
    for (uint32_t i = 0; i < count; ++i)
    {
        b.U16(2).U16(1);
        // At pixelBytes 2 the bytes go i, 9, i, 9, so image 2's first pixel reads little-endian as
        // 0x0902.
        for (uint32_t n = 0; n < pixelBytes; ++n)
            b.U8(i).U8(9);
    }
    return b;
}
}

TEST(AnimationTest, AdvanceFollowsTheFirstFlagSet)
{
    struct Step
    {
        uint32_t position;
        uint32_t flags;
    };
    struct Case
    {
        uint32_t flags;
        uint32_t frames;
        uint32_t start;
        std::vector<Step> steps;
    };
    // Read from the rows: flag 1 stops at the last frame, and flag 2 with it wraps to 0. Flag 4
    // turns back at the end and sets 8, then turns forward again at 0. Flag 16 runs backwards and
    // stays at 0, and 18 wraps to the last frame. With 5 the lower flag wins, and with 24 the walk
    // back switches 8 to 4 at frame 0. Without frames the position stays 0, and flags 0 never
    // move.
    const Case cases[] = {
        {1, 3, 0, {{1, 1}, {2, 1}, {2, 1}, {2, 1}}},
        {3, 3, 0, {{1, 3}, {2, 3}, {0, 3}, {1, 3}}},
        {4, 3, 0, {{1, 4}, {2, 4}, {2, 8}, {1, 8}, {0, 8}, {0, 4}, {1, 4}}},
        {16, 3, 2, {{1, 16}, {0, 16}, {0, 16}}},
        {18, 3, 2, {{1, 18}, {0, 18}, {2, 18}}},
        {0, 3, 1, {{1, 0}, {1, 0}}},
        {5, 3, 0, {{1, 5}, {2, 5}, {2, 5}}},
        {24, 3, 1, {{0, 24}, {0, 20}, {1, 20}}},
        {3, 0, 0, {{0, 3}, {0, 3}}},
        {18, 0, 0, {{0, 18}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        Animation animation(c.flags);
        AddFrames(animation, c.frames);
        // SetPosition is called only when frames exist.
        if (c.frames)
            animation.SetPosition(c.start);
        for (const Step& step : c.steps)
        {
            animation.Advance();
            EXPECT_EQ(animation.GetPosition(), step.position);
            EXPECT_EQ(animation.GetFlags(), step.flags);
        }
    }
}

TEST(AnimationTest, EditingFrames)
{
    Animation animation(3);
    Image* a = Frame(1, 1, 8, 1);
    Image* b = Frame(2, 1, 8, 2);
    Image* c = Frame(3, 1, 8, 3);
    Image* d = Frame(4, 1, 8, 4);
    Image* e = Frame(5, 1, 8, 5);
    auto order = [&animation] {
        std::vector<uint32_t> widths;
        for (uint32_t i = 0; i < animation.GetFrameCount(); ++i)
            widths.push_back(animation.GetImage(i)->GetWidth());
        return widths;
    };
    struct Case
    {
        const char* what;
        std::function<bool()> step;
        bool result;
        std::vector<uint32_t> widths;
    };
    // The rows run in order and share one animation. An image already held cannot be added or
    // inserted again, and InsertFrame wants an index below the count. InsertFrameAfter takes the
    // last index but not the count. RemoveFrame returns true even for an absent or null image, and
    // d is reused afterwards. Replacing refuses null, an index past the end and an image another
    // frame holds. A replacement keeps the frame's delay.
    const Case cases[] = {
        {"insert without frames", [&] { return animation.InsertFrameAfter(0, a, 1); }, false, {}},
        {"add", [&] { return animation.AddFrame(a, 0.5f); }, true, {1}},
        {"add null", [&] { return animation.AddFrame(nullptr, 1); }, false, {1}},
        {"add held", [&] { return animation.AddFrame(a, 1); }, false, {1}},
        {"insert at count", [&] { return animation.InsertFrame(1, b, 1); }, false, {1}},
        {"insert before 0", [&] { return animation.InsertFrame(0, b, 2); }, true, {2, 1}},
        {"insert after last", [&] { return animation.InsertFrameAfter(1, c, 3); }, true, {2, 1, 3}},
        {"insert after 0", [&] { return animation.InsertFrameAfter(0, d, 4); }, true, {2, 4, 1, 3}},
        {"insert after count", [&] { return animation.InsertFrameAfter(4, e, 1); }, false, {2, 4, 1, 3}},
        {"insert held", [&] { return animation.InsertFrame(0, c, 1); }, false, {2, 4, 1, 3}},
        {"remove", [&] { return animation.RemoveFrame(d); }, true, {2, 1, 3}},
        {"remove again", [&] { return animation.RemoveFrame(d); }, true, {2, 1, 3}},
        {"remove null", [&] { return animation.RemoveFrame(nullptr); }, true, {2, 1, 3}},
        {"delete", [&] { return animation.DeleteFrame(b); }, true, {1, 3}},
        {"delete foreign", [&] { return animation.DeleteFrame(e); }, true, {1, 3}},
        {"replace", [&] { animation.ReplaceImage(1, d); return true; }, true, {1, 4}},
        {"replace with itself", [&] { animation.ReplaceImage(1, d); return true; }, true, {1, 4}},
        {"replace with another frame's", [&] { animation.ReplaceImage(1, a); return true; }, true, {1, 4}},
        {"replace with null", [&] { animation.ReplaceImage(0, nullptr); return true; }, true, {1, 4}},
        {"replace past the end", [&] { animation.ReplaceImage(2, e); return true; }, true, {1, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.step(), c.result);
        EXPECT_EQ(order(), c.widths);
    }
    // Frame 1 holds d but keeps the delay of 3 that c was inserted with.
    EXPECT_FLOAT_EQ(animation.GetDelay(0), 0.5f);
    EXPECT_FLOAT_EQ(animation.GetDelay(1), 3.0f);
    EXPECT_EQ(animation.GetFirstImage(), a);
    EXPECT_EQ(animation.GetImage(2), nullptr);
    EXPECT_EQ(animation.GetWidth(), 1u);
    // e never joined the animation, so the test frees it.
    delete e;

    animation.SetPosition(1);
    // There are 2 frames, so position 2 is ignored and 1 stays.
    animation.SetPosition(2);
    EXPECT_EQ(animation.GetPosition(), 1u);
    // Reset empties the frames, sets the new flags and zeroes the position and size.
    animation.Reset(16);
    EXPECT_EQ(animation.GetFrameCount(), 0u);
    EXPECT_EQ(animation.GetFlags(), 16u);
    EXPECT_EQ(animation.GetPosition(), 0u);
    EXPECT_EQ(animation.GetWidth(), 0u);
    EXPECT_EQ(animation.GetHeight(), 0u);
}

TEST(AnimationTest, SavedFramesComeBack)
{
    TempFile file("frames.ani");
    Animation animation(18);
    animation.AddFrame(Frame(3, 2, 24, 1, 0x00FF00), 0.25f);
    animation.AddFrame(Frame(3, 2, 24, 9, 0x123456), 2.0f);
    ASSERT_TRUE(animation.Save(file.Path()));
    // The 10-byte header plus, per frame, 8 + 8 bytes and 3 x 2 pixels at 3 bytes each (18).
    EXPECT_EQ(file.Read().size(), 10u + 2 * (8 + 8 + 18));

    Animation loaded(file.Path());
    ASSERT_EQ(loaded.GetFrameCount(), 2u);
    EXPECT_EQ(loaded.GetFlags(), 18u);
    for (uint32_t i = 0; i < 2; ++i)
    {
        EXPECT_FLOAT_EQ(loaded.GetDelay(i), animation.GetDelay(i));
        EXPECT_TRUE(SameImage(*loaded.GetImage(i), *animation.GetImage(i))) << i;
    }

    // Loading through a stream gives the same frames, and the test expects the stream to report
    // not good afterwards.
    QZ::IO::FileStream stream(file.Path(), 1);
    Animation streamed(stream);
    EXPECT_FALSE(stream.IsGood());
    ASSERT_EQ(streamed.GetFrameCount(), 2u);
    EXPECT_EQ(streamed.GetFlags(), 18u);
    EXPECT_FLOAT_EQ(streamed.GetDelay(0), 0.25f);
    EXPECT_TRUE(SameImage(*streamed.GetImage(1), *animation.GetImage(1)));

    // A 5-6-5 animation comes back as 15 bits: depth 16 is read as 15.
    Animation wide(3);
    wide.AddFrame(Frame(2, 2, 16, 4), 1.0f);
    ASSERT_TRUE(wide.Save(file.Path()));
    // Byte 1 is the depth, written as 16; loading gives depth 15 with the same 8 pixel bytes.
    EXPECT_EQ(file.Read()[1], 16);
    ASSERT_TRUE(loaded.Load(file.Path()));
    EXPECT_EQ(loaded.GetImage(0)->GetDepth(), 15);
    EXPECT_EQ(std::memcmp(loaded.GetImage(0)->GetData(), wide.GetImage(0)->GetData(), 8), 0);

    wide.AddFrame(Frame(2, 2, 32, 4), 1.0f);
    TempFile refused("refused.ani");
    // A 32-bit frame makes Save return false before any file exists at the path.
    EXPECT_FALSE(wide.Save(refused.Path()));
    EXPECT_EQ(GetFileAttributesA(refused.Path()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(wide.Save("Z:/no/such/folder/x.ani"));

    Animation none(3);
    // An empty animation saves, and it loads back with no frames.
    ASSERT_TRUE(none.Save(file.Path()));
    ASSERT_TRUE(loaded.Load(file.Path()));
    EXPECT_EQ(loaded.GetFrameCount(), 0u);
}

TEST(AnimationTest, OlderFrameFiles)
{
    TempFile file("older.ani");
    file.Write(OlderFrameFile(2, 2));
    Animation animation;
    ASSERT_TRUE(animation.Load(file.Path()));
    ASSERT_EQ(animation.GetFrameCount(), 2u);
    // This format has no flags or delays, so the load gives flags 3 and delays of 1.
    EXPECT_EQ(animation.GetFlags(), 3u);
    EXPECT_FLOAT_EQ(animation.GetDelay(1), 1.0f);
    const Image& second = *animation.GetImage(1);
    EXPECT_EQ(second.GetDepth(), 15);
    EXPECT_EQ(second.GetWidth(), 1);
    EXPECT_EQ(second.GetHeight(), 2);
    EXPECT_EQ(second.GetTransparentColor(), 0x1Fu);
    EXPECT_EQ(second.GetPixel(0, 1), 0x7FFFu);

    file.Write(AniFile(3, 3, 2));
    // Depth 16 is read as 15 here too.
    ASSERT_TRUE(animation.LoadAni(file.Path(), 16));
    ASSERT_EQ(animation.GetFrameCount(), 3u);
    EXPECT_EQ(animation.GetFlags(), 3u);
    EXPECT_EQ(animation.GetImage(2)->GetDepth(), 15);
    EXPECT_EQ(animation.GetImage(2)->GetPixel(0, 0), 0x0902u);
    file.Write(AniFile(3, 3));
    ASSERT_TRUE(animation.LoadAni(file.Path(), 8));
    EXPECT_EQ(animation.GetImage(1)->GetPixel(1, 0), 9u);
    EXPECT_FALSE(animation.LoadAni("Z:/no/such/file.ani", 8));
    // A bad handle fails at once.
    EXPECT_FALSE(animation.LoadAniAt(INVALID_HANDLE_VALUE, 8));
}

TEST(AnimationTest, DamagedFilesKeepTheFramesReadAndFail)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t frames;
    };
    Bytes two = FrameFile(2, 2);
    Bytes older = OlderFrameFile(2, 2);
    // A declared count larger than the records loads the records that are there. The 65535 x 65535
    // record has no pixels and yields no frame.
    std::vector<Case> cases = {
        {"empty", {}, 0},
        {"count 0xFFFFFFFF", FrameFile(2, 0xFFFFFFFF), 2},
        {"count past the end", FrameFile(1, 5), 1},
        {"older count 0xFFFFFFFF", OlderFrameFile(1, 0xFFFFFFFF), 1},
        {"side 65535", Bytes().U8(8).U8(32).U32(1).U32(3).U32(0).U32(0).U16(65535).U16(65535).U32(0), 0},
    };
    // The first record ends at byte 28, so cuts from 28 on keep one frame and earlier cuts keep
    // none.
    for (size_t cut : {1u, 5u, 6u, 9u, 13u, 17u, 20u, 25u, 26u, 27u, 35u})
        cases.push_back({"cut", std::vector<uint8_t>(two.begin(), two.begin() + std::ptrdiff_t(cut)), cut >= 28 ? 1u : 0u});
    // Older records end at byte 18, which sets the same split.
    for (size_t cut : {3u, 7u, 11u, 14u, 20u})
        cases.push_back({"older cut", std::vector<uint8_t>(older.begin(), older.begin() + std::ptrdiff_t(cut)), cut >= 18 ? 1u : 0u});
    TempFile file("bad.ani");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(c.bytes.size());
        file.Write(c.bytes);
        Animation animation;
        EXPECT_FALSE(animation.Load(file.Path()));
        EXPECT_EQ(animation.GetFrameCount(), c.frames);
        QZ::IO::FileStream stream(file.Path(), 1);
        // The same bytes through a stream must fail the same way and keep the same frames.
        EXPECT_FALSE(animation.Load(stream));
        EXPECT_EQ(animation.GetFrameCount(), c.frames);
    }
    EXPECT_FALSE(Animation().Load("Z:/no/such/file.ani"));

    struct AniCase
    {
        std::vector<uint8_t> bytes;
        uint32_t frames;
    };
    Bytes ani = AniFile(2, 2);
    // The one-byte file cuts the count. 0xFFFF declared with one image keeps that image, and the
    // cut at 9 falls after the first 8-byte image.
    const AniCase aniCases[] = {
        {{}, 0}, {{2}, 0}, {AniFile(1, 0xFFFF), 1}, {Bytes().U16(1).U16(65535).U16(65535), 0},
        {std::vector<uint8_t>(ani.begin(), ani.begin() + 5), 0}, {std::vector<uint8_t>(ani.begin(), ani.begin() + 9), 1},
    };
    for (const AniCase& c : aniCases)
    {
        SCOPED_TRACE(c.bytes.size());
        file.Write(c.bytes);
        Animation animation;
        EXPECT_FALSE(animation.LoadAni(file.Path(), 8));
        EXPECT_EQ(animation.GetFrameCount(), c.frames);
    }
}

TEST(AnimationTest, MutatedFramesFilesLoadOrFailCleanly)
{
    TempFile file("mutant.ani");
    const std::vector<uint8_t> files[] = {FrameFile(2, 2), OlderFrameFile(2, 2), AniFile(2, 2)};
    for (size_t kind = 0; kind < 3; ++kind)
    {
        // The fixed seed gives every run the same 150 mutants per kind.
        uint32_t seed = 777;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return seed >> 8;
        };
        for (int round = 0; round < 150; ++round)
        {
            std::vector<uint8_t> bytes = files[kind];
            // Each mutant has 1 to 3 changes. One change in five cuts the file after a byte; the
            // rest overwrite that byte. Cutting keeps at least one byte, so the modulo never meets
            // an empty vector.
            for (int i = 0, changes = 1 + int(next() % 3); i < changes; ++i)
            {
                size_t at = next() % bytes.size();
                if (next() % 5 == 0)
                    bytes.resize(at + 1);
                else
                    bytes[at] = uint8_t(next());
            }
            file.Write(bytes);
            Animation animation;
            if (kind == 2)
                animation.LoadAni(file.Path(), 8);
            else
                animation.Load(file.Path());
            for (uint32_t i = 0; i < animation.GetFrameCount(); ++i)
            {
                const Image& image = *animation.GetImage(i);
                // Reading the last pixel of each loaded image requires its sides to fit its pixel
                // data.
                if (image.GetWidth() && image.GetHeight())
                    image.GetPixel(image.GetWidth() - 1u, image.GetHeight() - 1u);
            }
        }
    }
}

TEST(AnimationTest, DrawsTheCurrentFrame)
{
    ViewerRecorder viewer;
    QZ::Graphic::GFXPage page;
    page.Init(nullptr, 4, 2, 8);
    // A zeroed buffer of two rows at the page's pitch, so a drawn pixel can be found by offset.
    std::vector<uint8_t> pixels(size_t(page.GetPitch()) * 2, 0);
    page.SetData(pixels.data());

    Animation empty(3);
    EXPECT_FALSE(empty.PutAnimation(&page, 0, 0, 0, nullptr));
    // An animation without frames draws nothing and sends this line to the viewer.
    EXPECT_TRUE(viewer.ReceivedContaining("Fehler: Animation.PutAnimation No Image found."));

    Animation animation(3);
    animation.AddFrame(Frame(1, 1, 8, 5), 1);
    animation.AddFrame(Frame(1, 1, 8, 7), 1);
    animation.Advance();
    EXPECT_TRUE(animation.PutAnimation(&page, 2, 1, 0, nullptr));
    // After Advance, frame 1 (seed 7) is drawn at (2, 1), which lands at pitch + 2 in the buffer.
    EXPECT_EQ(pixels[size_t(page.GetPitch()) + 2], 7);

    animation.SetTransparentColor(7);
    EXPECT_EQ(animation.GetImage(1)->GetTransparentColor(), 7u);
    // Setting the transparent colour reaches every frame, and frame 1 then has a compress list.
    EXPECT_NE(animation.GetImage(1)->GetCompressList(), nullptr);
}
