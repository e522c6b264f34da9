/*
 * Checks ContextDescriptor's area and row copies against pixel-by-pixel expectations. Each clip
 * case uses a 32 x 32 source filled with the fixture pattern and a 24 x 20 target filled with a
 * marker value, then applies optional clip rectangles and runs a copy. Every target pixel is then
 * traced back to its source pixel to decide whether it must hold the copy or its old value. Other
 * tests cover converting the source in place, logged conversion failures, copies within one
 * context, colour keys, additive, tinted, mirrored, alpha-blended and run-list copies, and raw row
 * copies for formats 11 and 12.
 */
#include "ContextFixtures.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ContextFixtures;

namespace
{
// Clip arrays are left, top, right, bottom, with right and bottom inclusive as Inside reads them.
// sx, sy, w, h is the source rectangle and dx, dy is its target position.
struct ClipCase
{
    const char* name;
    int sourceClip[4];
    int targetClip[4];
    int sx, sy, w, h, dx, dy;
};

// Source 32 x 32, target 24 x 20; a clip of {-1} means the whole context.
const ClipCase clipCases[] = {
    {"inside", {-1}, {-1}, 2, 3, 5, 4, 6, 7},
    {"source overhang top left", {-1}, {-1}, -4, -4, 16, 16, 0, 0},
    {"target clip from 10,10", {-1}, {10, 10, 23, 19}, 0, 0, 16, 16, 0, 0},
    {"target overhang right bottom", {-1}, {-1}, 0, 0, 32, 32, 10, 8},
    {"negative target", {-1}, {-1}, 0, 0, 8, 8, -3, -5},
    {"source clip inside", {4, 5, 9, 11}, {-1}, 0, 0, 20, 20, 1, 1},
    {"both clips", {4, 5, 20, 25}, {3, 2, 12, 9}, 0, 0, 32, 32, 0, 0},
    {"zero width", {-1}, {-1}, 0, 0, 0, 5, 0, 0},
    {"zero height", {-1}, {-1}, 0, 0, 5, 0, 0, 0},
    {"one past the source clip", {0, 0, 9, 9}, {-1}, 10, 0, 4, 4, 0, 0},
    {"ends at the source clip", {2, 0, 9, 9}, {-1}, -2, 0, 4, 4, 0, 0},
    {"one past the target clip", {-1}, {0, 0, 9, 9}, 0, 0, 4, 4, 10, 0},
    {"left of the target clip", {-1}, {5, 0, 20, 19}, 0, 0, 4, 4, 1, 0},
};

void ApplyClip(ContextDescriptor& context, const int (&clip)[4])
{
    // Only a non-negative first entry sets a clip; otherwise the context keeps the clip it already
    // has.
    if (clip[0] >= 0)
        context.SetClipRect(clip[0], clip[1], clip[2], clip[3]);
}

bool Inside(const ContextDescriptor& c, int x, int y)
{
    return x >= c.GetClipLeft() && x <= c.GetClipRight() && y >= c.GetClipTop() && y <= c.GetClipBottom();
}

// Every target pixel holds its own source pixel exactly where both lie in
// their clip rectangles, and its old value everywhere else.
void ExpectClippedCopy(const ContextDescriptor& source, const ContextDescriptor& target, const ClipCase& c)
{
    // Must equal the value PrepareClipPair fills the target with.
    const uint32_t untouched = 0x5;
    for (int ty = 0; ty < target.GetHeight(); ++ty)
        for (int tx = 0; tx < target.GetWidth(); ++tx)
        {
            // j, i is the offset inside the copy rectangle, and x, y is the source pixel that
            // would land on tx, ty. For 'negative target' (dx = -3), target column 0 takes source
            // column 3.
            int j = tx - c.dx;
            int i = ty - c.dy;
            int x = c.sx + j;
            int y = c.sy + i;
            bool copied = j >= 0 && j < c.w && i >= 0 && i < c.h && Inside(source, x, y) && Inside(target, tx, ty);
            uint32_t expected = copied ? PatternValue(source.GetDepth(), x, y) : untouched;
            // ASSERT_EQ returns from this helper at the first wrong pixel, so a bad case reports
            // one pixel rather than hundreds.
            ASSERT_EQ(target.GetDirectPixel(tx, ty), expected) << "target " << tx << "," << ty;
        }
}

void PrepareClipPair(ContextDescriptor& source, ContextDescriptor& target, uint32_t format, const ClipCase& c)
{
    ASSERT_TRUE(source.CreateData(32, 32, format, 0));
    ASSERT_TRUE(target.CreateData(24, 20, format, 0));
    FillPattern(source);
    FillRaw(target, 0x5);
    ApplyClip(source, c.sourceClip);
    ApplyClip(target, c.targetClip);
}
}

TEST(ContextAreaCopyTest, CopyAreaClipsOnBothSides)
{
    for (uint32_t format : {12u, 11u, 1u, 3u, 4u, 5u, 6u})
        for (const ClipCase& c : clipCases)
        {
            SCOPED_TRACE(testing::Message() << "format " << format << ": " << c.name);
            ContextDescriptor source, target;
            PrepareClipPair(source, target, format, c);
            // Format 12 cannot hold the marker 5, so its target is refilled with 1 and checked by
            // the loop below.
            if (format == 12u)
                FillRaw(target, 1);
            source.CopyArea(c.sx, c.sy, c.w, c.h, c.dx, c.dy, &target);
            if (format == 12u)
            {
                // Depth 1 holds only 0 and 1: check the copied part alone.
                for (int ty = 0; ty < target.GetHeight(); ++ty)
                    for (int tx = 0; tx < target.GetWidth(); ++tx)
                    {
                        int x = c.sx + tx - c.dx, y = c.sy + ty - c.dy;
                        bool copied = tx - c.dx >= 0 && tx - c.dx < c.w && ty - c.dy >= 0 && ty - c.dy < c.h &&
                                      Inside(source, x, y) && Inside(target, tx, ty);
                        ASSERT_EQ(target.GetDirectPixel(tx, ty), copied ? PatternValue(1, x, y) : 1u)
                            << tx << "," << ty;
                    }
                continue;
            }
            ExpectClippedCopy(source, target, c);
        }
}

TEST(ContextAreaCopyTest, RowAndKeyedCopiesClipAlike)
{
    for (uint32_t format : {1u, 4u, 5u, 6u})
        for (const ClipCase& c : clipCases)
        {
            SCOPED_TRACE(testing::Message() << "format " << format << ": " << c.name);
            ContextDescriptor source, target;
            PrepareClipPair(source, target, format, c);
            // A key no pattern pixel has: the keyed copy equals the plain one
            // (at depth 8 the key maps to an index the pattern uses).
            if (format != 1u)
            {
                source.CopyAreaKeyed(c.sx, c.sy, c.w, c.h, c.dx, c.dy, 0xFEFEFE, &target);
                ExpectClippedCopy(source, target, c);
            }

            // The row form copies one row at a time into a fresh target with the same clip, and
            // must end with the same pixels as the area copy.
            ContextDescriptor rows;
            ASSERT_TRUE(rows.CreateData(24, 20, format, 0));
            FillRaw(rows, 0x5);
            ApplyClip(rows, c.targetClip);
            for (int i = 0; i < c.h; ++i)
                source.CopyRow(c.sx, c.sy + i, c.w, c.dx, c.dy + i, &rows);
            ExpectClippedCopy(source, rows, c);
        }
}

TEST(ContextAreaCopyTest, CopyAreaConvertsTheSourceOnce)
{
    ContextDescriptor source, target;
    ASSERT_TRUE(source.CreateData(4, 4, 6, 0));
    ASSERT_TRUE(target.CreateData(4, 4, 4, 0));
    source.PutPixel(1, 2, 0xFF0000);
    source.PutPixel(3, 3, 0x00FF00);
    source.CopyArea(0, 0, 4, 4, 0, 0, &target);
    // The copy converts the source itself to the target's format 4 (depth 16) first, so red reads
    // back as 0xF800 and green as 0x07E0.
    EXPECT_EQ(source.GetFormat(), 4u);
    EXPECT_EQ(source.GetDepth(), 16);
    EXPECT_EQ(target.GetDirectPixel(1, 2), 0xF800u);
    EXPECT_EQ(target.GetDirectPixel(3, 3), 0x07E0u);
    EXPECT_EQ(target.GetDirectPixel(0, 0), 0u);
}

TEST(ContextAreaCopyTest, FailedConversionLogsAndDrawsNothing)
{
    ContextDescriptor source, target;
    ASSERT_TRUE(source.CreateData(8, 2, 13, 0));
    ASSERT_TRUE(target.CreateData(8, 2, 4, 0));
    source.GetBuffer()[0] = 0xFF;
    // The recorder exists before the copy, so it catches the log lines written when format 13
    // cannot be converted. Source and target both stay as they were.
    ViewerRecorder viewer;
    source.CopyArea(0, 0, 8, 2, 0, 0, &target);
    EXPECT_TRUE(viewer.ReceivedContaining("CopyArea: ConvertSelfTo failed"));
    EXPECT_TRUE(viewer.ReceivedContaining("Format not matching  (13 != 4)"));
    EXPECT_EQ(source.GetFormat(), 13u);
    EXPECT_EQ(source.GetBuffer()[0], 0xFF);
    EXPECT_EQ(target.GetDirectPixel(0, 0), 0u);
}

TEST(ContextAreaCopyTest, CopyWithinOneContext)
{
    ContextDescriptor context;
    ASSERT_TRUE(context.CreateData(8, 8, 5, 0));
    FillPattern(context);
    // A null target copies within the source itself, here the 2 x 2 block at the origin to (5,5).
    context.CopyArea(0, 0, 2, 2, 5, 5, nullptr);
    EXPECT_EQ(context.GetDirectPixel(5, 5), PatternValue(24, 0, 0));
    EXPECT_EQ(context.GetDirectPixel(6, 6), PatternValue(24, 1, 1));
}

TEST(ContextAreaCopyTest, KeyedCopySkipsTheKey)
{
    ContextDescriptor source, target;
    ASSERT_TRUE(source.CreateData(3, 1, 5, 0));
    ASSERT_TRUE(target.CreateData(3, 1, 5, 0));
    source.PutPixel(0, 0, 0xFFFFFF);
    source.PutPixel(1, 0, 0x102030);
    source.PutPixel(2, 0, 0xFFFFFE);
    FillRaw(target, 0x445566);
    // Only the exact key 0xFFFFFF is skipped; 0xFFFFFE, one off, is copied.
    source.CopyAreaKeyed(0, 0, 3, 1, 0, 0, 0xFFFFFF, &target);
    EXPECT_EQ(target.GetPixel(0, 0), 0x445566u);
    EXPECT_EQ(target.GetPixel(1, 0), 0x102030u);
    EXPECT_EQ(target.GetPixel(2, 0), 0xFFFFFEu);

    ContextDescriptor s4, t4;
    ASSERT_TRUE(s4.CreateData(5, 1, 11, 0));
    ASSERT_TRUE(t4.CreateData(5, 1, 11, 0));
    for (int x = 0; x < 5; ++x)
        s4.PutDirectPixel(x, 0, uint32_t(x % 2 ? 3 : 9));
    FillRaw(t4, 1);
    // Key 3 skips the odd columns, which keep the target's 1.
    s4.CopyRowKeyed(0, 0, 5, 0, 0, 3, &t4);
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(t4.GetDirectPixel(x, 0), x % 2 ? 1u : 9u) << x;
}

TEST(ContextAreaCopyTest, AdditiveAndTintedColours)
{
    struct Case
    {
        uint32_t source, target, expected;
    };
    // Channels add with a ceiling of 255, so 0xC8 + 0x64 = 300 gives 0xFF.
    const Case additive[] = {
        {0xC80000, 0x640000, 0xFF0000},
        {0x102030, 0x010203, 0x112233},
        {0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    };
    for (const Case& c : additive)
    {
        SCOPED_TRACE(c.source);
        ContextDescriptor source, target;
        ASSERT_TRUE(source.CreateData(1, 1, 5, 0));
        ASSERT_TRUE(target.CreateData(1, 1, 5, 0));
        source.PutPixel(0, 0, c.source);
        target.PutPixel(0, 0, c.target);
        source.CopyAreaAdditive(0, 0, 1, 1, 0, 0, &target);
        EXPECT_EQ(target.GetPixel(0, 0), c.expected);
        // The keyed form skips a source equal to the key.
        source.CopyAreaAdditive(0, 0, 1, 1, 0, 0, c.source, &target);
        EXPECT_EQ(target.GetPixel(0, 0), c.expected);
    }

    ContextDescriptor source, target;
    ASSERT_TRUE(source.CreateData(2, 1, 5, 0));
    ASSERT_TRUE(target.CreateData(2, 1, 5, 0));
    source.PutPixel(0, 0, 0xFFFFFF);
    source.PutPixel(1, 0, 0x646464);
    // The tint scales each channel: 0xFF becomes 0x80, and 0x64 (100) becomes 0x32 (50). An
    // all-0xFF tint leaves the colours as they are.
    source.CopyAreaTinted(0, 0, 2, 1, 0, 0, 0xFF808080, &target);
    EXPECT_EQ(target.GetPixel(0, 0), 0x808080u);
    EXPECT_EQ(target.GetPixel(1, 0), 0x323232u);
    source.CopyAreaTinted(0, 0, 2, 1, 0, 0, 0xFFFFFFFF, &target);
    EXPECT_EQ(target.GetPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(target.GetPixel(1, 0), 0x646464u);

    FillRaw(target, 0x010101);
    // With both key and tint, the white pixel equals the key and is skipped. 0x646464 is tinted to
    // 0x323232 and added to 0x010101, giving 0x333333.
    source.CopyAreaAdditive(0, 0, 2, 1, 0, 0, 0xFFFFFF, 0xFF808080, &target);
    EXPECT_EQ(target.GetPixel(0, 0), 0x010101u);
    EXPECT_EQ(target.GetPixel(1, 0), 0x333333u);
}

// Tinting reads by the source's format and writes by the target's: a 24-bit
// source onto 5-6-5 gives 5-6-5 words and is not converted itself.
TEST(ContextAreaCopyTest, TintedCopiesAcrossFormatsLeaveTheSource)
{
    ContextDescriptor source, target;
    ASSERT_TRUE(source.CreateData(2, 1, 5, 0));
    ASSERT_TRUE(target.CreateData(2, 1, 4, 0));
    source.PutPixel(0, 0, 0xFFFFFF);
    source.PutPixel(1, 0, 0x646464);
    source.CopyAreaTinted(0, 0, 2, 1, 0, 0, 0xFF808080, &target);
    // 0x808080 in 5-6-5 is red 0x80 >> 3 = 16, green 0x80 >> 2 = 32 and blue 16; 0x323232 gives 6,
    // 12, 6.
    EXPECT_EQ(target.GetDirectPixel(0, 0), 16u << 11 | 32u << 5 | 16u);
    EXPECT_EQ(target.GetDirectPixel(1, 0), 6u << 11 | 12u << 5 | 6u);
    EXPECT_EQ(source.GetFormat(), 5u);
    EXPECT_EQ(source.GetPixel(1, 0), 0x646464u);
}

TEST(ContextAreaCopyTest, MirroredCopies)
{
    ContextDescriptor source;
    ASSERT_TRUE(source.CreateData(4, 3, 4, 0));
    FillPattern(source);
    ContextDescriptor mirroredX, mirroredY;
    ASSERT_TRUE(mirroredX.CreateData(4, 3, 4, 0));
    ASSERT_TRUE(mirroredY.CreateData(4, 3, 4, 0));
    source.CopyAreaMirroredX(0, 0, 4, 3, 0, 0, &mirroredX);
    source.CopyAreaMirroredY(0, 0, 4, 3, 0, 0, &mirroredY);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Mirroring on x sends source column 3 - x to target column x; mirroring on y sends
            // source row 2 - y to row y.
            EXPECT_EQ(mirroredX.GetDirectPixel(x, y), PatternValue(16, 3 - x, y)) << x << "," << y;
            EXPECT_EQ(mirroredY.GetDirectPixel(x, y), PatternValue(16, x, 2 - y)) << x << "," << y;
        }

    // Clipping removes target pixels without moving the mirror.
    ContextDescriptor clipped;
    ASSERT_TRUE(clipped.CreateData(4, 3, 4, 0));
    // A clip from column 1 to 3 leaves column 0 at 0, while columns 1 to 3 keep their mirrored
    // values.
    clipped.SetClipRect(1, 0, 3, 2);
    source.CopyAreaMirroredX(0, 0, 4, 3, 0, 0, &clipped);
    for (int y = 0; y < 3; ++y)
    {
        EXPECT_EQ(clipped.GetDirectPixel(0, y), 0u);
        for (int x = 1; x < 4; ++x)
            EXPECT_EQ(clipped.GetDirectPixel(x, y), PatternValue(16, 3 - x, y));
    }
    ContextDescriptor shifted;
    ASSERT_TRUE(shifted.CreateData(4, 3, 4, 0));
    // Shifted down by one, target row 1 gets source row 2 and row 2 gets row 1. Source row 0 would
    // land on row 3, outside the 3-row target.
    source.CopyAreaMirroredY(0, 0, 4, 3, 0, 1, &shifted);
    for (int x = 0; x < 4; ++x)
    {
        EXPECT_EQ(shifted.GetDirectPixel(x, 0), 0u);
        EXPECT_EQ(shifted.GetDirectPixel(x, 1), PatternValue(16, x, 2));
        EXPECT_EQ(shifted.GetDirectPixel(x, 2), PatternValue(16, x, 1));
    }
}

TEST(ContextAreaCopyTest, RowCopiesBelowEightBits)
{
    struct Case
    {
        int sx, count, dx;
    };
    // The cases include offsets where sx and dx differ, counts from 1 to 20, copies reaching
    // column 24, and a count of 0 that must change nothing.
    const Case cases[] = {{1, 4, 1}, {0, 5, 0}, {0, 4, 2}, {1, 5, 2}, {2, 1, 3}, {3, 6, 0}, {0, 17, 0},
                          {3, 13, 3}, {5, 20, 1}, {8, 9, 16}, {1, 0, 1}};
    for (uint32_t format : {11u, 12u})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "format " << format << " " << c.sx << " " << c.count << " " << c.dx);
            ContextDescriptor source, target;
            ASSERT_TRUE(source.CreateData(32, 1, format, 0));
            ASSERT_TRUE(target.CreateData(32, 1, format, 0));
            for (int x = 0; x < 32; ++x)
            {
                source.PutDirectPixel(x, 0, uint32_t(format == 11u ? (x * 7 + 3) % 16 : (x * 5 / 3) % 2));
                target.PutDirectPixel(x, 0, format == 11u ? 0xEu : uint32_t(x % 3 == 0));
            }
            // A snapshot of the target taken before the copy gives the expected value for every
            // column outside dx to dx + count - 1.
            ContextDescriptor before(target);
            // Calls the raw row routine from the source's routine table directly, not through a
            // CopyRow method.
            source.GetRoutines().copyRowRaw(source, c.sx, 0, c.count, c.dx, 0, target);
            for (int x = 0; x < 32; ++x)
            {
                bool inRow = x >= c.dx && x < c.dx + c.count;
                uint32_t expected =
                    inRow ? source.GetDirectPixel(c.sx + x - c.dx, 0) : before.GetDirectPixel(x, 0);
                ASSERT_EQ(target.GetDirectPixel(x, 0), expected) << x;
            }
        }
}

TEST(ContextAreaCopyTest, BlendedCopyUsesTheSourceAlpha)
{
    // A4R4G4B4 onto 5-6-5: same pixel size, so no conversion; the alpha
    // comes from the packed top nibble.
    ContextDescriptor source, target;
    ASSERT_TRUE(source.CreateData(3, 1, 9, 0));
    ASSERT_TRUE(target.CreateData(3, 1, 4, 0));
    source.PutDirectPixel(0, 0, 0xFFFF);
    // 0x0FFF has alpha nibble 0 and leaves the target black; 0xFF00 is opaque red, which is 0xF800
    // in the target.
    source.PutDirectPixel(1, 0, 0x0FFF);
    source.PutDirectPixel(2, 0, 0xFF00);
    source.CopyAreaBlended(0, 0, 3, 1, 0, 0, &target);
    EXPECT_EQ(source.GetFormat(), 9u);
    EXPECT_EQ(target.GetPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(target.GetPixel(1, 0), 0u);
    EXPECT_EQ(target.GetDirectPixel(2, 0), 0xF800u);

    ContextDescriptor a1, t1;
    ASSERT_TRUE(a1.CreateData(2, 1, 2, 0));
    ASSERT_TRUE(t1.CreateData(2, 1, 3, 0));
    // In format 2 only words with the top bit set are drawn, so 0x7C00 alone leaves the target at
    // 0.
    a1.PutDirectPixel(0, 0, 0x8000 | 0x7C00);
    a1.PutDirectPixel(1, 0, 0x7C00);
    a1.CopyAreaBlended(0, 0, 2, 1, 0, 0, &t1);
    EXPECT_EQ(t1.GetPixel(0, 0), 0xFF0000u);
    EXPECT_EQ(t1.GetPixel(1, 0), 0u);

    // A8R8G8B8 onto X8R8G8B8: alpha per pixel, white on black at 128.
    ContextDescriptor argb, xrgb;
    ASSERT_TRUE(argb.CreateData(2, 1, 7, 0));
    ASSERT_TRUE(xrgb.CreateData(2, 1, 6, 0));
    argb.PutDirectPixel(0, 0, 0x80FFFFFF);
    argb.PutDirectPixel(1, 0, 0x00FFFFFF);
    argb.CopyAreaBlended(0, 0, 2, 1, 0, 0, &xrgb);
    // White at alpha 0x80 over black gives 0x7F in each channel; alpha 0 leaves the pixel black.
    EXPECT_EQ(xrgb.GetDirectPixel(0, 0), 0x7F7F7Fu);
    EXPECT_EQ(xrgb.GetDirectPixel(1, 0), 0u);

    // Different pixel sizes convert first, with its log lines.
    ContextDescriptor wide, narrow;
    ASSERT_TRUE(wide.CreateData(2, 1, 6, 0));
    ASSERT_TRUE(narrow.CreateData(2, 1, 4, 0));
    wide.PutPixel(1, 0, 0xFFFFFF);
    ViewerRecorder viewer;
    wide.CopyAreaBlended(0, 0, 2, 1, 0, 0, &narrow);
    EXPECT_TRUE(viewer.ReceivedContaining("ContextDescriptor::CopyArea  Format not matching  (6 != 4)"));
    EXPECT_TRUE(viewer.ReceivedContaining(") Converted To 16!"));
    // After conversion to 16 bits, the white pixel lands as 0xFFFF.
    EXPECT_EQ(narrow.GetDirectPixel(1, 0), 0xFFFFu);
}

TEST(ContextAreaCopyTest, CompressedRuns)
{
    ContextDescriptor source, target;
    ASSERT_TRUE(source.CreateData(9, 2, 4, 0));
    ASSERT_TRUE(target.CreateData(9, 2, 4, 0));
    FillPattern(source);
    // Both rows are described by the same five-byte list.
    const uint8_t runs[] = {3, 0, 3, 130, 4, 3, 0, 3, 130, 4};
    const uint8_t* list = runs;

    struct Case
    {
        int sx, w, dx;
        int targetClipLeft;
        const char* expected;  // 'c' copied from the source, '.' left
    };
    // Each string lists target columns from dx, or from 0 when dx is negative. Columns past its
    // end count as '.', and the spaces for clipped-off columns also keep 0x1234.
    const Case cases[] = {
        {0, 9, 0, 0, "ccc..cccc"},
        {-4, 13, -4, 0, ".cccc"},
        {0, 9, 0, 4, "    .cccc"},
        {0, 4, 0, 0, "ccc."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        FillRaw(target, 0x1234);
        // Clips rows 0 to 1 and columns targetClipLeft to 8, which is the whole 9 x 2 target when
        // the left edge is 0.
        target.SetClipRect(c.targetClipLeft, 0, 8, 1);
        source.CopyAreaCompressed(c.sx, 0, c.w, 2, c.dx, 0, &list, nullptr, &target);
        std::string expected = c.expected;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 9; ++x)
            {
                int k = x - (c.dx < 0 ? 0 : c.dx);
                char want = k < int(expected.size()) ? expected[size_t(k)] : '.';
                int sourceX = x - c.dx + c.sx;
                uint32_t value = want == 'c' ? PatternValue(16, sourceX, y) : 0x1234u;
                EXPECT_EQ(target.GetDirectPixel(x, y), value) << x << "," << y;
            }
    }

    // Translucent runs blend through the mask; a null list draws nothing.
    ContextDescriptor mask;
    ASSERT_TRUE(mask.CreateData(9, 2, 8, 0));
    FillRaw(mask, 0);
    FillRaw(target, 0);
    target.SetClipRect(0, 0, 8, 1);
    FillRaw(source, 0xFFFF);
    // The mask is opaque only at (1,0), so only that pixel of the translucent runs takes the white
    // source.
    mask.PutDirectPixel(1, 0, 255);
    const uint8_t translucent[] = {1, 0, 0x43, 1, 0, 0x43};
    const uint8_t* tList = translucent;
    source.CopyAreaCompressed(0, 0, 3, 2, 0, 0, &tList, &mask, &target);
    EXPECT_EQ(target.GetDirectPixel(0, 0), 0u);
    EXPECT_EQ(target.GetDirectPixel(1, 0), 0xFFFFu);
    EXPECT_EQ(target.GetDirectPixel(1, 1), 0u);
    const uint8_t* none = nullptr;
    // A null list and a null address for the list both change nothing.
    source.CopyAreaCompressed(0, 0, 3, 2, 0, 0, &none, &mask, &target);
    source.CopyAreaCompressed(0, 0, 3, 2, 0, 0, nullptr, &mask, &target);
    EXPECT_EQ(target.GetDirectPixel(0, 0), 0u);

    // The tinted form draws opaque runs through BlendPixel.
    FillRaw(target, 0);
    source.CopyAreaCompressed(0, 0, 9, 2, 0, 0, &list, 0xFF808080, nullptr, &target);
    // Pixels (0,0) and (8,1) are both copied and tinted alike, while column 3, skipped by the
    // runs, stays 0.
    EXPECT_EQ(target.GetPixel(0, 0), target.GetPixel(8, 1));
    EXPECT_NE(target.GetPixel(0, 0), 0u);
    EXPECT_EQ(target.GetPixel(3, 0), 0u);
}
