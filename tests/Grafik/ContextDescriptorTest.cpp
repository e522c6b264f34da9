/*
 * Checks ContextDescriptor's own state and per-pixel behaviour: the default state, depth and pitch
 * per format, owned and borrowed buffers, colour mapping and read-back, clipping, copies and
 * assignment, depth conversion, colour replacement, and contexts that must not draw. Most tests
 * build a context with CreateData, which picks depth, pitch and the routine table from the format.
 * Values are read back raw with GetDirectPixel or as colours with GetPixel. ViewerRecorder
 * captures the log lines that failures write, so tests can check that a failure was reported.
 */
#include "ContextFixtures.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ContextFixtures;
using QZ::Graphic::ImageData;

TEST(ContextDescriptorTest, DefaultIsDisabledAndDrawsNothing)
{
    ContextDescriptor context;
    EXPECT_TRUE(context.IsDisabled());
    EXPECT_EQ(context.GetDepth(), 0);
    // Without a format no routines are chosen, yet writes and reads below must do nothing and
    // return 0 instead of calling an empty entry.
    EXPECT_EQ(context.GetRoutines().copyRowRaw, nullptr);
    context.PutPixel(0, 0, 0xFFFFFF);
    context.PutDirectPixel(0, 0, 1);
    EXPECT_EQ(context.GetPixel(0, 0), 0u);
    EXPECT_EQ(context.GetDirectPixel(0, 0), 0u);
}

TEST(ContextDescriptorTest, DepthAndPitchFollowTheFormat)
{
    struct Case
    {
        uint32_t format;
        int width;
        int depth;
        int pitch;
    };
    // Fields are format, width, depth and pitch. Sub-byte rows round up to whole bytes, so 10
    // one-bit pixels take 2 bytes and 7 four-bit pixels take 4. Wider depths use width times bytes
    // per pixel with no padding, so 5 pixels at 24 bits take 15 bytes.
    const Case cases[] = {
        {12, 10, 1, 2},  {12, 16, 1, 2}, {11, 7, 4, 4},  {11, 8, 4, 4},  {1, 9, 8, 9},   {8, 9, 8, 9},
        {3, 3, 15, 6},   {2, 3, 16, 6},  {4, 3, 16, 6},  {9, 3, 16, 6},  {5, 5, 24, 15}, {6, 5, 32, 20},
        {7, 5, 32, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " width " << c.width);
        ContextDescriptor context;
        ASSERT_TRUE(context.CreateData(c.width, 2, c.format, 0));
        EXPECT_EQ(context.GetDepth(), c.depth);
        EXPECT_EQ(context.GetPitch(), c.pitch);
        EXPECT_EQ(context.GetLineBytes(), c.pitch);
        EXPECT_FALSE(context.IsDisabled());
        // A new context's clip covers it entirely.
        EXPECT_EQ(context.GetClipRight(), c.width - 1);
        EXPECT_EQ(context.GetClipBottom(), 1);
    }
}

TEST(ContextDescriptorTest, GivenPitchIsKept)
{
    ContextDescriptor created;
    ASSERT_TRUE(created.CreateData(10, 10, 6, 0));
    EXPECT_EQ(created.GetPitch(), 40);
    // A non-zero pitch is kept even when wider than the row needs.
    ASSERT_TRUE(created.CreateData(10, 10, 6, 64));
    EXPECT_EQ(created.GetPitch(), 64);

    std::vector<uint8_t> pixels(16 * 3, 0);
    ContextDescriptor borrowed;
    // Pitch 0 derives 5 x 3 = 15 bytes for the 24-bit format 5.
    borrowed.SetData(5, 3, 0, 5, pixels.data());
    EXPECT_EQ(borrowed.GetPitch(), 15);
    borrowed.SetData(5, 3, 16, 5, pixels.data());
    EXPECT_EQ(borrowed.GetPitch(), 16);
    // With pitch 16, row 1 starts at byte 16. The colour is stored low byte first, so blue 0x56 is
    // at byte 16 and red 0x12 at byte 18.
    borrowed.PutPixel(0, 1, 0x123456);
    EXPECT_EQ(pixels[16], 0x56);
    EXPECT_EQ(pixels[18], 0x12);
}

TEST(ContextDescriptorTest, SetDataBorrowsAndResetsTheClip)
{
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    ContextDescriptor context;
    context.SetData(4, 4, 0, 6, pixels.data());
    context.SetClipRect(1, 1, 2, 2);
    // A second SetData resets the clip to the whole context, undoing the 1..2 clip.
    context.SetData(4, 4, 0, 6, pixels.data());
    EXPECT_EQ(context.GetClipLeft(), 0);
    EXPECT_EQ(context.GetClipTop(), 0);
    EXPECT_EQ(context.GetClipRight(), 3);
    EXPECT_EQ(context.GetClipBottom(), 3);
    // Pixel (3, 3) starts at 3 * 16 + 3 * 4 = 60. All four bytes are kept, so alpha 0xAA is
    // written to byte 63.
    context.PutPixel(3, 3, 0xAA112233);
    EXPECT_EQ(pixels[60], 0x33);
    EXPECT_EQ(pixels[63], 0xAA);
    // The buffer stays the caller's when the context goes.
    {
        ContextDescriptor scoped;
        scoped.SetData(4, 4, 0, 6, pixels.data());
    }
    pixels[0] = 1;
}

TEST(ContextDescriptorTest, MapColorByDepth)
{
    struct Case
    {
        uint32_t format;
        uint32_t expected;
    };
    const uint32_t color = 0xFF8040;
    // 15-bit packs 5:5:5, so 0xFF >> 3 = 31, 0x80 >> 3 = 16 and 0x40 >> 3 = 8. 16-bit gives green
    // 6 bits, 0x80 >> 2 = 32. 24 and 32 bits keep the colour as given.
    const Case cases[] = {
        {3, 31u << 10 | 16u << 5 | 8u},
        {4, 31u << 11 | 32u << 5 | 8u},
        {5, 0xFF8040},
        {6, 0xFF8040},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        ContextDescriptor context;
        ASSERT_TRUE(context.CreateData(1, 1, c.format, 0));
        EXPECT_EQ(context.MapColor(color), c.expected);
    }
    ContextDescriptor top;
    ASSERT_TRUE(top.CreateData(1, 1, 6, 0));
    // The 32-bit format keeps the top byte as well.
    EXPECT_EQ(top.MapColor(0x12FF8040), 0x12FF8040u);

    uint8_t index = 0;
    ContextDescriptor indexed;
    // A borrowed 8-bit context whose palette was never set maps the colour to index 0.
    indexed.SetData(1, 1, 0, 1, &index);
    EXPECT_EQ(indexed.MapColor(color), 0u);
}

TEST(ContextDescriptorTest, PixelsReadBackAsColours)
{
    ContextDescriptor c15;
    ASSERT_TRUE(c15.CreateData(2, 1, 3, 0));
    // Reading back widens each 5-bit field to 8 bits: 31 becomes 0xFF and 1 becomes 0x08.
    c15.PutDirectPixel(0, 0, 0x7FFF);
    c15.PutDirectPixel(1, 0, 1u << 10 | 1u << 5 | 1u);
    EXPECT_EQ(c15.GetPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(c15.GetPixel(1, 0), 0x080808u);

    ContextDescriptor c8;
    ASSERT_TRUE(c8.CreateData(2, 1, 1, 0));
    // PutPixel with exactly palette entry 5's colour stores index 5, and GetPixel turns it back
    // into that colour.
    c8.GetPalette().SetColor(5, 10, 20, 30);
    c8.PutPixel(1, 0, 0x0A141E);
    EXPECT_EQ(c8.GetDirectPixel(1, 0), 5u);
    EXPECT_EQ(c8.GetPixel(1, 0), 0x0A141Eu);

    // Every depth must round-trip the pattern, which covers packed bits and nibbles as well as
    // multi-byte pixels.
    for (uint32_t format : {12u, 11u, 1u, 3u, 4u, 5u, 6u})
    {
        SCOPED_TRACE(format);
        ContextDescriptor context;
        ASSERT_TRUE(context.CreateData(11, 3, format, 0));
        FillPattern(context);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 11; ++x)
                ASSERT_EQ(context.GetDirectPixel(x, y), PatternValue(context.GetDepth(), x, y)) << x << "," << y;
    }
}

TEST(ContextDescriptorTest, PutPixelHonoursTheClipRectangle)
{
    ContextDescriptor context;
    ASSERT_TRUE(context.CreateData(8, 8, 5, 0));
    // The clip edges are inclusive, so (5, 5) is drawn while (6, 5), (5, 6) and (1, 2) fall
    // outside it.
    context.SetClipRect(2, 2, 5, 5);
    context.PutPixel(5, 5, 0x010203);
    context.PutPixel(6, 5, 0x010203);
    context.PutPixel(5, 6, 0x010203);
    context.PutPixel(1, 2, 0x010203);
    EXPECT_EQ(context.GetDirectPixel(5, 5), 0x010203u);
    EXPECT_EQ(context.GetDirectPixel(6, 5), 0u);
    EXPECT_EQ(context.GetDirectPixel(5, 6), 0u);
    EXPECT_EQ(context.GetDirectPixel(1, 2), 0u);
    EXPECT_EQ(context.GetPixel(6, 5), 0u);
    // PutDirectPixel ignores the clip but still refuses positions outside the context.
    context.PutDirectPixel(7, 7, 0x112233);
    EXPECT_EQ(context.GetDirectPixel(7, 7), 0x112233u);
    context.PutDirectPixel(8, 0, 1);
    context.PutDirectPixel(-1, 0, 1);
    EXPECT_EQ(context.GetDirectPixel(8, 0), 0u);
}

TEST(ContextDescriptorTest, DirectPixelAtDepthFourKeepsTheOtherNibble)
{
    ContextDescriptor context;
    ASSERT_TRUE(context.CreateData(4, 1, 11, 0));
    // At 4 bits, pixel 0 is the high nibble of byte 0. Only the low nibble of 0x1F is stored, so
    // the byte becomes 0xAF.
    context.PutDirectPixel(0, 0, 0xA);
    context.PutDirectPixel(1, 0, 0x1F);
    EXPECT_EQ(context.GetBuffer()[0], 0xAF);
    EXPECT_EQ(context.GetDirectPixel(0, 0), 0xAu);
    EXPECT_EQ(context.GetDirectPixel(1, 0), 0xFu);
}

TEST(ContextDescriptorTest, SetClipRectChecksEachEdge)
{
    struct Case
    {
        int left, top, right, bottom;
        int eLeft, eTop, eRight, eBottom;
    };
    // On a 20x10 context each edge is checked on its own. A left of 5 past a right of 3 becomes 0
    // while right stays 3. Edges outside the context go to the full range, so (20, 10, 25, 12)
    // gives 0, 0, 19, 9. A one-pixel clip is kept.
    const Case cases[] = {
        {5, 2, 3, 9, 0, 2, 3, 9},        {-1, -1, 100, 100, 0, 0, 19, 9}, {3, 4, 10, 8, 3, 4, 10, 8},
        {20, 10, 25, 12, 0, 0, 19, 9},   {0, 0, 0, 0, 0, 0, 0, 0},        {19, 9, 19, 9, 19, 9, 19, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        ContextDescriptor context;
        ASSERT_TRUE(context.CreateData(20, 10, 4, 0));
        context.SetClipRect(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(context.GetClipLeft(), c.eLeft);
        EXPECT_EQ(context.GetClipTop(), c.eTop);
        EXPECT_EQ(context.GetClipRight(), c.eRight);
        EXPECT_EQ(context.GetClipBottom(), c.eBottom);
    }
}

TEST(ContextDescriptorTest, CopyingConstructorsCopyOnlyTheRows)
{
    // A context over the middle of a larger buffer: a whole-buffer copy of
    // pitch x height bytes would read past its end.
    std::vector<uint8_t> pixels(3 * 8, 0);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i);
    ContextDescriptor view;
    // The view is 2 pixels wide at offset 2 with pitch 8, and its last row ends at byte 20 of 24.
    view.SetData(2, 3, 8, 1, pixels.data() + 2);
    // Entry 1 is set so the copies can be seen to carry the palette.
    view.GetPalette().Resize(2);
    view.GetPalette().SetColor(1, 9, 9, 9);
    ContextDescriptor copy(view);
    // Built from the ImageData base, this must give the same rows and palette as the copy
    // constructor.
    ContextDescriptor fromData(static_cast<const ImageData&>(view));
    for (const ContextDescriptor* c : {&copy, &fromData})
    {
        EXPECT_EQ(c->GetWidth(), 2);
        EXPECT_EQ(c->GetHeight(), 3);
        EXPECT_EQ(c->GetDepth(), 8);
        EXPECT_NE(c->GetBuffer(), view.GetBuffer());
        EXPECT_EQ(c->GetPalette().Red(1), 9);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(c->GetDirectPixel(x, y), uint32_t(2 + y * 8 + x));
    }
    // Each copy owns its rows, so writing to one leaves the borrowed bytes as they were.
    copy.PutDirectPixel(0, 0, 0xEE);
    EXPECT_EQ(pixels[2], 2);
}

TEST(ContextDescriptorTest, AssignmentAndResetReselectTheRoutines)
{
    ContextDescriptor source;
    ASSERT_TRUE(source.CreateData(3, 2, 4, 0));
    FillPattern(source);
    ContextDescriptor target;
    // Assignment takes over depth 16 and picks a fresh routine table for it.
    target = source;
    EXPECT_EQ(target.GetDepth(), 16);
    EXPECT_NE(target.GetRoutines().copyRowRaw, nullptr);
    EXPECT_EQ(target.GetDirectPixel(2, 1), PatternValue(16, 2, 1));
    // Reset drops format, size and routines and leaves the context disabled.
    target.Reset();
    EXPECT_TRUE(target.IsDisabled());
    EXPECT_EQ(target.GetWidth(), 0);
    EXPECT_EQ(target.GetFormat(), 0u);
    EXPECT_EQ(target.GetRoutines().putPixelRaw, nullptr);
}

TEST(ContextDescriptorTest, ConvertSelfToKeepsTheClipAndReselects)
{
    ContextDescriptor context;
    ASSERT_TRUE(context.CreateData(4, 4, 6, 0));
    context.PutPixel(1, 1, 0xFF0000);
    context.SetClipRect(1, 1, 2, 2);
    // Depth 16 gives format 4 and pitch 4 x 2 = 8. The clip survives, and red 0xFF0000 becomes 31
    // << 11 = 0xF800.
    ASSERT_TRUE(context.ConvertSelfToDepth(16, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(context.GetFormat(), 4u);
    EXPECT_EQ(context.GetDepth(), 16);
    EXPECT_EQ(context.GetPitch(), 8);
    EXPECT_EQ(context.GetClipLeft(), 1);
    EXPECT_EQ(context.GetClipRight(), 2);
    EXPECT_EQ(context.GetDirectPixel(1, 1), 0xF800u);
}

TEST(ContextDescriptorTest, ConvertToGivesANewContextOrLogs)
{
    ContextDescriptor source;
    ASSERT_TRUE(source.CreateData(4, 2, 5, 0));
    source.PutPixel(3, 1, 0xFFFFFF);
    // The returned context is new and owned by the caller; the source keeps format 5.
    std::unique_ptr<ContextDescriptor> converted(source.ConvertToDepth(15, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->GetDepth(), 15);
    EXPECT_EQ(converted->GetDirectPixel(3, 1), 0x7FFFu);
    EXPECT_EQ(source.GetFormat(), 5u);

    ViewerRecorder viewer;
    // Each failure returns null and logs which step failed.
    EXPECT_EQ(source.ConvertTo(13, 0, 0, 0, 0, 0, 0, 0), nullptr);
    EXPECT_TRUE(viewer.ReceivedContaining("ContextDescriptor::ConvertTo: ConvertInto failed"));
    EXPECT_EQ(source.ConvertTo(6, 0, 0, 0, 0, 0, -1, 2), nullptr);
    EXPECT_TRUE(viewer.ReceivedContaining("ContextDescriptor::ConvertTo: CreateData failed"));
}

TEST(ContextDescriptorTest, ReplaceColorComparesTheArgbValue)
{
    ContextDescriptor context;
    ASSERT_TRUE(context.CreateData(3, 3, 5, 0));
    context.PutPixel(0, 0, 0x102030);
    context.PutPixel(2, 2, 0x102030);
    // The stored pixels compare as alpha 0xFF, so a search with alpha 0 finds nothing and returns
    // false.
    EXPECT_FALSE(context.ReplaceColor(0x00102030, 0xFFFFFF));
    EXPECT_TRUE(context.ReplaceColor(0xFF102030, 0x0000FF));
    EXPECT_EQ(context.GetPixel(0, 0), 0x0000FFu);
    EXPECT_EQ(context.GetPixel(2, 2), 0x0000FFu);
    EXPECT_EQ(context.GetPixel(1, 1), 0u);
}

// Depth 2 has no routines but the generic alpha copy: every drawing operation
// must leave it alone instead of calling an empty entry.
TEST(ContextDescriptorTest, DepthWithoutRoutinesDrawsNothing)
{
    ContextDescriptor twoBit;
    // Format 13 is 2 bits deep and has only the generic alpha copy.
    ASSERT_TRUE(twoBit.CreateData(8, 4, 13, 0));
    EXPECT_EQ(twoBit.GetDepth(), 2);
    EXPECT_EQ(twoBit.GetRoutines().copyRowRaw, nullptr);
    EXPECT_NE(twoBit.GetRoutines().copyAreaAlphaRaw, nullptr);
    // Marker byte that must survive every call below.
    twoBit.GetBuffer()[0] = 0x5A;
    ContextDescriptor other;
    ASSERT_TRUE(other.CreateData(8, 4, 13, 0));

    twoBit.PutPixel(0, 0, 0xFFFFFF);
    twoBit.PutPixelUnclipped(1, 0, 0xFFFFFF);
    EXPECT_EQ(twoBit.GetPixel(0, 0), 0u);
    twoBit.CopyArea(0, 0, 8, 4, 0, 0, &other);
    twoBit.CopyRow(0, 0, 8, 0, 1, &other);
    twoBit.CopyRowKeyed(0, 0, 8, 0, 1, 0, &other);
    twoBit.CopyAreaKeyed(0, 0, 8, 4, 0, 0, 0, &other);
    twoBit.CopyAreaMirroredX(0, 0, 8, 4, 0, 0, &other);
    twoBit.CopyAreaMirroredY(0, 0, 8, 4, 0, 0, &other);
    twoBit.CopyAreaBlended(0, 0, 8, 4, 0, 0, &other);
    twoBit.CopyAreaAlpha(0, 0, 8, 4, 0, 0, 128, &other);
    twoBit.CopyAreaKeyedAlpha(0, 0, 8, 4, 0, 0, 128, 0, &other);
    twoBit.BlendPixel(0, 0, 0xFFFFFF, 255);
    twoBit.FillRectAlpha(0, 0, 8, 4, 0xFFFFFF, 128);
    const uint8_t runs[] = {1, 0, 8};
    const uint8_t* list = runs;
    twoBit.CopyAreaCompressed(0, 0, 8, 1, 0, 0, &list, nullptr, &other);
    // The other context must still be all zero after every copy.
    for (size_t i = 0; i < other.GetDataSize(); ++i)
        EXPECT_EQ(other.GetBuffer()[i], 0) << i;
    EXPECT_EQ(twoBit.GetBuffer()[0], 0x5A);

    ViewerRecorder viewer;
    // Direct access at this depth returns 0, changes nothing and logs the unsupported depth.
    EXPECT_EQ(twoBit.GetDirectPixel(0, 0), 0u);
    twoBit.PutDirectPixel(0, 0, 1);
    EXPECT_TRUE(viewer.ReceivedContaining("ContextDescriptor::GetDirectPixel unsupported depth 2"));
    EXPECT_TRUE(viewer.ReceivedContaining("ContextDescriptor::PutDirectPixel unsupported depth 2"));
    EXPECT_EQ(twoBit.GetBuffer()[0], 0x5A);
}

TEST(ContextDescriptorTest, DisabledContextDrawsNothing)
{
    ContextDescriptor source;
    ASSERT_TRUE(source.CreateData(4, 4, 6, 0));
    FillRaw(source, 0x00FFFFFF);
    ContextDescriptor target;
    ASSERT_TRUE(target.CreateData(4, 4, 6, 0));
    // A disabled target refuses writes and a disabled source refuses copies, so every target pixel
    // stays 0.
    target.SetDisabled(true);
    target.PutPixel(0, 0, 0xFFFFFF);
    target.BlendPixel(0, 0, 0xFFFFFF, 255);
    source.SetDisabled(true);
    source.CopyArea(0, 0, 4, 4, 0, 0, &target);
    source.CopyAreaAlpha(0, 0, 4, 4, 0, 0, 255, &target);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.GetDirectPixel(x, y), 0u);
}
