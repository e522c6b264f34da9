/*
 * Exercises GFXPage: pitch and clip set by Init and SetClip, pixel reads and writes at each depth,
 * lines, clipped lines with end points near the int limits, ellipses, darkening and brightening,
 * colour packing and destruction through the base. Pages are drawn over test-owned zeroed memory,
 * either plain (MemoryPage) or wrapped in guard bytes (GuardedPage), and results are compared as
 * sets of positions whose pixel is non-zero. Init is always called with null data first so the
 * pitch is known before the memory is sized and attached with SetData.
 */
#include "Grafik/GFXPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using QZ::Graphic::GFXPage;

namespace
{
// A page over its own zeroed memory.
struct MemoryPage
{
    // Init with null data only sets up the layout; the pitch it computes sizes the buffer, so
    // these three steps must run in this order.
    MemoryPage(uint32_t width, uint32_t height, uint8_t depth)
    {
        page.Init(nullptr, width, height, depth);
        pixels.assign(size_t(page.GetPitch()) * height, 0);
        page.SetData(pixels.data());
    }

    // The positions of every non-zero pixel, read without the origin.
    std::set<std::pair<int, int>> Drawn()
    {
        int x0 = page.GetOffsetX();
        int y0 = page.GetOffsetY();
        // GetPixel is read with the origin at 0,0 so positions come out in page coordinates; the
        // old origin is put back afterwards so later drawing is unchanged.
        page.SetOrigin(0, 0);
        std::set<std::pair<int, int>> drawn;
        for (int y = 0; y < int(page.GetHeight()); ++y)
            for (int x = 0; x < int(page.GetWidth()); ++x)
                if (page.GetPixel(x, y))
                    drawn.insert({x, y});
        page.SetOrigin(x0, y0);
        return drawn;
    }

    GFXPage page;
    std::vector<uint8_t> pixels;
};

using Points = std::set<std::pair<int, int>>;
}

TEST(GFXPageTest, PitchByDepthRoundedToFourBytes)
{
    struct Case
    {
        uint8_t depth;
        uint32_t width;
        uint32_t pitch;
    };
    // Pitch is the row's bytes at the depth rounded up to a multiple of 4: depth 1 width 33 needs
    // 5 bytes and gives 8, depth 15 width 3 needs 6 and gives 8, depth 24 width 3 needs 9 and
    // gives 12.
    const Case cases[] = {{8, 10, 12}, {1, 9, 4}, {1, 33, 8}, {4, 9, 8}, {15, 3, 8}, {16, 4, 8}, {24, 3, 12}, {32, 3, 12}};
    for (const Case& c : cases)
    {
        GFXPage page;
        ASSERT_TRUE(page.Init(nullptr, c.width, 5, c.depth));
        EXPECT_EQ(page.GetPitch(), c.pitch) << int(c.depth) << " " << c.width;
        // Init also sets the clip to the whole page: right is width - 1 and bottom is height 5 - 1
        // = 4.
        EXPECT_EQ(page.GetClipRight(), int(c.width) - 1);
        EXPECT_EQ(page.GetClipBottom(), 4);
    }
}

TEST(GFXPageTest, SetClipOrdersAndKeepsOnThePage)
{
    MemoryPage m(100, 100, 8);
    // Corners given in any order are sorted, so (20,5,10,0) becomes left 10, top 0, right 20,
    // bottom 5.
    m.page.SetClip(20, 5, 10, 0);
    EXPECT_EQ((std::vector<int>{m.page.GetClipLeft(), m.page.GetClipTop(), m.page.GetClipRight(),
                                m.page.GetClipBottom()}),
              (std::vector<int>{10, 0, 20, 5}));
    // Corners beyond the page are clamped: -5 becomes 0 and 500 becomes 99 on this 100 x 100 page.
    m.page.SetClip(-5, -5, 500, 500);
    EXPECT_EQ(m.page.GetClipRight(), 99);
    EXPECT_EQ(m.page.GetClipLeft(), 0);
    m.page.SetClip(3, 3, 4, 4);
    // All -1 is expected to restore the full page rather than clamp to 0,0,0,0, which would leave
    // the bottom at 0.
    m.page.SetClip(-1, -1, -1, -1);
    EXPECT_EQ(m.page.GetClipLeft(), 0);
    EXPECT_EQ(m.page.GetClipBottom(), 99);
}

TEST(GFXPageTest, PixelsOfEachDepth)
{
    struct Case
    {
        uint8_t depth;
        uint32_t written;
        uint32_t read;
    };
    // Bits above the depth are dropped on write: 0x1F at depth 4 reads 0x0F, 0x1AB at depth 8
    // reads 0xAB, 0x12345 at depth 16 reads 0x2345, while depth 32 keeps all 32 bits.
    const Case cases[] = {{1, 5, 1}, {4, 0x1F, 0x0F}, {8, 0x1AB, 0xAB}, {16, 0x12345, 0x2345}, {24, 0x11223344, 0x223344},
                          {32, 0x11223344, 0x11223344}};
    for (const Case& c : cases)
    {
        MemoryPage m(8, 2, c.depth);
        m.page.PutPixel(3, 1, c.written);
        EXPECT_EQ(m.page.GetPixel(3, 1), c.read) << int(c.depth);
        // The neighbours stay 0, so a write at a sub-byte depth touches only its own bits.
        EXPECT_EQ(m.page.GetPixel(2, 1), 0u) << int(c.depth);
        EXPECT_EQ(m.page.GetPixel(4, 1), 0u) << int(c.depth);
        // x = 8 is one past the width and -1 is before it; reads off the page return 0.
        EXPECT_EQ(m.page.GetPixel(8, 0), 0u);
        EXPECT_EQ(m.page.GetPixel(-1, 0), 0u);
    }
}

TEST(GFXPageTest, DepthFourWriteKeepsTheOtherNibble)
{
    MemoryPage m(4, 1, 4);
    // At depth 4 pixel 0 is the high nibble: 0xA then 0xFB (only B kept) give the byte 0xAB, and
    // writing 0x35 to pixel 0 stores 5 and keeps B, giving 0x5B.
    m.page.PutPixel(0, 0, 0xA);
    m.page.PutPixel(1, 0, 0xFB);
    EXPECT_EQ(m.pixels[0], 0xAB);
    m.page.PutPixel(0, 0, 0x35);
    EXPECT_EQ(m.pixels[0], 0x5B);
}

TEST(GFXPageTest, HLinesAtEachDepthWithOrigin)
{
    for (uint8_t depth : {1, 4, 8, 15, 24, 32})
    {
        struct Span
        {
            int x1;
            int x2;
        };
        for (Span span : {Span{1, 2}, Span{3, 3}, Span{2, 19}, Span{19, 0}, Span{-4, 30}})
        {
            MemoryPage m(24, 8, depth);
            // The origin moves drawing coordinates but the clip stays in page coordinates, so y =
            // 1 lands on page row 6 and the span is cut to page columns 5..20.
            m.page.SetOrigin(5, 5);
            m.page.SetClip(5, 0, 20, 7);
            m.page.HLine(span.x1, span.x2, 1, 1);
            Points expected;
            // Expected columns are the sorted ends plus 5, clamped to the clip: span 19..0 gives
            // 5..24 and ends at 20, span -4..30 gives 1..35 and becomes 5..20.
            for (int x = std::max(std::min(span.x1, span.x2) + 5, 5); x <= std::min(std::max(span.x1, span.x2) + 5, 20);
                 ++x)
                expected.insert({x, 6});
            EXPECT_EQ(m.Drawn(), expected) << int(depth) << ": " << span.x1 << ".." << span.x2;
        }
    }
}

TEST(GFXPageTest, LinesFollowBresenham)
{
    MemoryPage diagonal(8, 8, 8);
    diagonal.page.Line(0, 0, 3, 3, 1);
    EXPECT_EQ(diagonal.Drawn(), (Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    MemoryPage shallow(8, 8, 8);
    // The shallow line plots one pixel per x step and moves up a row between x = 1 and x = 2.
    shallow.page.Line(0, 0, 4, 1, 1);
    EXPECT_EQ(shallow.Drawn(), (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}));
}

TEST(GFXPageTest, ClippedLinesBesideAndAcrossTheClip)
{
    struct Case
    {
        const char* name;
        int x1, y1, x2, y2;
        Points expected;
    };
    // The clip is 2..6 in both axes. The corner case runs along y = x + 5, which at x = 2 is
    // already at y = 7, so no point falls in the clip.
    const Case cases[] = {
        {"left of the clip", 0, 0, 1, 9, {}},
        {"below the clip", 0, 9, 9, 9, {}},
        {"across horizontally", 0, 4, 9, 4, {{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}},
        {"across vertically", 3, -5, 3, 20, {{3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}}},
        {"across diagonally", 0, 0, 9, 9, {{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}},
        {"from inside out", 4, 4, 40, 4, {{4, 4}, {5, 4}, {6, 4}}},
        {"passing a corner outside", 0, 5, 5, 10, {}},
    };
    for (const Case& c : cases)
    {
        MemoryPage m(10, 10, 8);
        m.page.SetClip(2, 2, 6, 6);
        m.page.ClippedLine(c.x1, c.y1, c.x2, c.y2, 1);
        EXPECT_EQ(m.Drawn(), c.expected) << c.name;
    }
}

TEST(GFXPageTest, ClippedLinesWithFarEndPoints)
{
    constexpr int Min = INT_MIN;
    constexpr int Max = INT_MAX;
    // N keeps 5 - N and 5 + N inside int, while Max - Min in the other cases does not fit in an
    // int.
    constexpr int N = INT_MAX - 10;
    struct Case
    {
        const char* name;
        int x1, y1, x2, y2;
        int originX;
        Points expected;
    };
    const Points diagonal{{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};
    // With origin x 1 the line y = x lands on page points (x + 1, x) and ends past INT_MAX; only x
    // = 2..5 keep both coordinates in 2..6, giving (3,2) to (6,5).
    const Case cases[] = {
        {"diagonal", Min, Min, Max, Max, 0, diagonal},
        {"diagonal backwards", Max, Max, Min, Min, 0, diagonal},
        {"horizontal", Min, 4, Max, 4, 0, {{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}},
        {"vertical", 3, Max, 3, Min, 0, {{3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}}},
        {"anti-diagonal", 5 - N, 5 + N, 5 + N, 5 - N, 0, {{4, 6}, {5, 5}, {6, 4}}},
        {"above", Min, Min, Max, Min, 0, {}},
        {"beside a corner", Min, Max, Max, Min, 0, {}},
        {"moved past the int range", Min, Min, Max, Max, 1, {{3, 2}, {4, 3}, {5, 4}, {6, 5}}},
    };
    for (const Case& c : cases)
    {
        MemoryPage m(10, 10, 8);
        m.page.SetClip(2, 2, 6, 6);
        m.page.SetOrigin(c.originX, 0);
        m.page.ClippedLine(c.x1, c.y1, c.x2, c.y2, 1);
        EXPECT_EQ(m.Drawn(), c.expected) << c.name;
    }
}

TEST(GFXPageTest, ClippedLineMovesByTheOrigin)
{
    MemoryPage m(10, 10, 8);
    m.page.SetOrigin(2, 1);
    m.page.SetClip(0, 0, 4, 9);
    // The origin (2,1) puts the line on page row 1 at columns 2..9, and the clip 0..4 in page
    // coordinates keeps 2..4.
    m.page.ClippedLine(0, 0, 7, 0, 1);
    EXPECT_EQ(m.Drawn(), (Points{{2, 1}, {3, 1}, {4, 1}}));
}

TEST(GFXPageTest, EllipsesOfZeroRadius)
{
    MemoryPage point(10, 10, 8);
    // A zero x radius draws only the centre whatever the y radius; a zero y radius draws the row
    // cx - rx..cx + rx, here 2..6.
    point.page.Ellipse(4, 4, 0, 3, 1);
    EXPECT_EQ(point.Drawn(), (Points{{4, 4}}));
    MemoryPage flat(10, 10, 8);
    flat.page.Ellipse(4, 4, 2, 0, 1);
    EXPECT_EQ(flat.Drawn(), (Points{{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}));
    MemoryPage filled(10, 10, 8);
    filled.page.FilledEllipse(4, 4, 2, 2, 1);
    EXPECT_TRUE(filled.Drawn().count({4, 4}));
    EXPECT_TRUE(filled.Drawn().count({4, 2}));
    // Row 7 is three rows below the centre, outside radius 2.
    EXPECT_FALSE(filled.Drawn().count({4, 7}));
}

namespace
{
// An 8-bit page inside a larger block: guard bytes before and after it and
// at the end of every row.
struct GuardedPage
{
    // Guard bytes sit before the data, after each row (the pitch is width + Guard) and after the
    // last row.
    static constexpr uint32_t Guard = 16;

    GuardedPage(uint32_t width, uint32_t height)
    {
        page.Init(nullptr, width, height, 8);
        page.SetPitch(width + Guard);
        // The block is the leading guard, height rows of width + Guard bytes, and a trailing
        // guard.
        memory.assign(Guard + size_t(width + Guard) * height + Guard, 0);
        page.SetData(memory.data() + Guard);
    }

    bool GuardsKept() const
    {
        size_t pitch = page.GetPitch();
        for (size_t i = 0; i < memory.size(); ++i)
        {
            // At depth 8 a byte belongs to the page when it follows the leading guard, lies within
            // the rows and is among the first width bytes of its row; every other byte must still
            // be 0.
            bool inPage = i >= Guard && i < Guard + pitch * page.GetHeight() && (i - Guard) % pitch < page.GetWidth();
            if (!inPage && memory[i])
                return false;
        }
        return true;
    }

    Points Drawn()
    {
        Points drawn;
        for (int y = 0; y < int(page.GetHeight()); ++y)
            for (int x = 0; x < int(page.GetWidth()); ++x)
                if (page.GetPixel(x, y))
                    drawn.insert({x, y});
        return drawn;
    }

    GFXPage page;
    std::vector<uint8_t> memory;
};
}

// Large outlines that cross a 32 x 32 page at its top or its left side: every
// pixel drawn lies within one pixel of the ellipse, the crossing leaves no
// column (or row) empty, and nothing outside the page is touched.
TEST(GFXPageTest, LargeEllipsesOnASmallPage)
{
    struct Case
    {
        int rx, ry;
        bool side;  // crossing the left side instead of the top
    };
    // 46341 is the smallest radius whose square exceeds INT_MAX; 1 << 20 and the uneven pairs push
    // further past that range.
    const Case cases[] = {{1024, 1024, false},       {5000, 5000, false},     {46341, 46341, false},
                          {1 << 20, 1 << 20, false}, {1 << 20, 3000, false},  {3000, 1 << 20, false},
                          {46341, 46341, true},      {1 << 20, 7000, true},   {2000, 1 << 20, true}};
    for (const Case& c : cases)
        for (bool large : {false, true})
        {
            GuardedPage m(32, 32);
            // Top cases put the ellipse's topmost point at row 5, centred on column 16; side cases
            // put its rightmost point at column 5, centred on row 16.
            int cx = c.side ? 5 - c.rx : 16;
            int cy = c.side ? 16 : 5 + c.ry;
            // Each case runs through both Ellipse and EllipseLarge and must give the same
            // guarantees.
            if (large)
                m.page.EllipseLarge(cx, cy, c.rx, c.ry, 1);
            else
                m.page.Ellipse(cx, cy, c.rx, c.ry, 1);
            EXPECT_TRUE(m.GuardsKept()) << c.rx << " x " << c.ry;
            bool covered[32] = {};
            int offCurve = 0;
            for (auto [x, y] : m.Drawn())
            {
                // Top cases need every column drawn and side cases every row, so a gap where the
                // curve crosses the page fails the count.
                covered[c.side ? y : x] = true;
                // Distance to the curve by the implicit function and its gradient.
                double u = double(x - cx) / c.rx;
                double v = double(y - cy) / c.ry;
                // f is 0 on the curve; dividing |f| by the length of its gradient (2u/rx, 2v/ry)
                // estimates the distance in pixels, and anything over 1 counts as off the curve.
                double f = u * u + v * v - 1;
                double gradient = 2 * std::hypot(u / c.rx, v / c.ry);
                offCurve += std::abs(f) / gradient > 1.0;
            }
            EXPECT_EQ(offCurve, 0) << c.rx << " x " << c.ry << (large ? " large" : "");
            EXPECT_EQ(std::count(std::begin(covered), std::end(covered), false), 0)
                << c.rx << " x " << c.ry << (large ? " large" : "");
        }

    GuardedPage around(32, 32);
    // A circle of radius 2^20 centred on the page lies wholly outside it, so nothing may be drawn
    // and no guard touched.
    around.page.Ellipse(16, 16, 1 << 20, 1 << 20, 1);
    EXPECT_TRUE(around.Drawn().empty());
    EXPECT_TRUE(around.GuardsKept());
}

TEST(GFXPageTest, DarkenBrightenHalveUseThePagesLayout)
{
    struct Case
    {
        uint8_t depth;
        uint32_t pixel;
        int darken;
        int brighten;
        uint32_t darkened;
        uint32_t brightened;
        uint32_t halved;
    };
    // Channels follow the depth's layout, 5-5-5 or 5-6-5. Brightening 0 by 40 at depth 16 gives
    // red 31, green 40, blue 31, each clamped at its maximum, which is 0xFD1F; darkening green 63
    // by 40 leaves 23, which is 0x02E0; halving 0xFFFF gives 15, 31, 15, which is 0x7BEF.
    const Case cases[] = {
        {15, 0x7FFF, 100, 0, 0x0000, 0x7FFF, 0x3DEF},
        {15, 0x0000, 0, 3, 0x0000, 0x0C63, 0x0000},
        {16, 0xFFFF, 100, 0, 0x0000, 0xFFFF, 0x7BEF},
        {16, 0x0000, 0, 3, 0x0000, 0x1863, 0x0000},
        {16, 0x07E0, 40, 0, 0x02E0, 0x07E0, 0x03E0},
        {16, 0x0000, 0, 40, 0x0000, 0xFD1F, 0x0000},
    };
    for (const Case& c : cases)
    {
        MemoryPage m(2, 1, c.depth);
        m.page.PutPixel(0, 0, c.pixel);
        m.page.DarkenPixel(0, 0, c.darken);
        EXPECT_EQ(m.page.GetPixel(0, 0), c.darkened) << int(c.depth) << " " << c.pixel;
        m.page.PutPixel(0, 0, c.pixel);
        m.page.BrightenPixel(0, 0, c.brighten);
        EXPECT_EQ(m.page.GetPixel(0, 0), c.brightened) << int(c.depth) << " " << c.pixel;
        m.page.PutPixel(0, 0, c.pixel);
        m.page.HalvePixel(0, 0);
        EXPECT_EQ(m.page.GetPixel(0, 0), c.halved) << int(c.depth) << " " << c.pixel;
    }
}

TEST(GFXPageTest, ColourPacking)
{
    struct Case
    {
        uint8_t depth;
        uint32_t packed8;
        uint32_t fromColorRef;
        uint32_t fromRgb;
    };
    // PackColor8(0xFF, 0x80, 0x40) keeps the top bits of each channel: at depth 15 that is 31, 16,
    // 8, giving 0x7E08, and at depth 16 31, 32, 8, giving 0xFC08. Only depth 32 keeps the alpha
    // 0x7F. A COLORREF holds red in its low byte, so 0x4080FF is the same colour as RGB 0xFF8040;
    // depth 8 gives 0 in every column.
    const Case cases[] = {{15, 0x7E08, 0x7E08, 0x7E08},
                          {16, 0xFC08, 0xFC08, 0xFC08},
                          {24, 0xFF8040, 0xFF8040, 0xFF8040},
                          {32, 0x7FFF8040, 0xFF8040, 0xFF8040},
                          {8, 0, 0, 0}};
    for (const Case& c : cases)
    {
        GFXPage page;
        page.Init(nullptr, 1, 1, c.depth);
        EXPECT_EQ(page.PackColor8(0xFF, 0x80, 0x40, 0x7F), c.packed8) << int(c.depth);
        EXPECT_EQ(page.ColorFromCOLORREF(0x4080FF), c.fromColorRef) << int(c.depth);
        EXPECT_EQ(page.ColorFromRGB(0xFF8040), c.fromRgb) << int(c.depth);
    }
}

TEST(GFXPageTest, DerivedPagesAreDestroyedThroughTheBase)
{
    // The counter is a static local so the local struct can reach it; a count of 1 after reset
    // shows the derived destructor ran through the base pointer.
    static int destroyed = 0;
    struct CountingPage : GFXPage
    {
        ~CountingPage() override { ++destroyed; }
    };
    std::unique_ptr<GFXPage> page = std::make_unique<CountingPage>();
    page.reset();
    EXPECT_EQ(destroyed, 1);
}
