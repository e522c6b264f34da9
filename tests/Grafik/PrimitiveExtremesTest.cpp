/*
 * Drives GFXPage and ContextDescriptor with coordinates, sizes and radii near INT_MIN and INT_MAX
 * and compares the results with independent step-by-step computations. GuardedMemory surrounds the
 * pixels with zero guard bytes. GuardedPage binds a page with one byte per pixel to that memory,
 * and GuardedContext binds a context with four bytes per pixel. After each draw, GuardsKept checks
 * that the guards are untouched and Drawn lists the nonzero pixels. The expected sets come from
 * Box, Diagonal, ReferenceLine, ReferenceEllipse and CopiedArea, which work in long long or
 * 128-bit integers so their own sums do not overflow.
 */
#include "Grafik/ContextDescriptor.h"
#include "Grafik/GFXPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using QZ::Graphic::ContextDescriptor;
using QZ::Graphic::GFXPage;

// Pages and contexts called with places, sizes and radii at the ends of the
// int range: nothing outside the pixels is written, nothing traps, and the
// visible pixels are those of the step-by-step walks.
namespace
{
using Points = std::set<std::pair<int, int>>;
// The drawing surface is 64 x 48 pixels, and every expected set is clipped to it.
constexpr int Width = 64;
constexpr int Height = 48;
// Guard is both the count of spare pixels at the end of each row and the count of bytes before and
// after the whole surface.
constexpr int Guard = 16;
// 2^30 still fits in int, but twice it does not.
constexpr int Big = 1 << 30;

// Memory with guard bytes before, after and at the end of every row.
struct GuardedMemory
{
    // With four bytes a pixel, the pitch is (64 + 16) · 4 = 320 bytes and the buffer is 2 · 16 +
    // 320 · 48 = 15392 bytes. The buffer starts all zero, so any nonzero guard byte later was
    // written by a draw.
    GuardedMemory(int bytesPerPixel) : pitch((Width + Guard) * bytesPerPixel), bytes(bytesPerPixel)
    {
        memory.assign(size_t(2 * Guard + pitch * Height), 0);
    }

    uint8_t* Pixels() { return memory.data() + Guard; }

    bool GuardsKept() const
    {
        for (size_t i = 0; i < memory.size(); ++i)
        {
            long long at = (long long)i - Guard;
            // A byte is pixel data only if it lies within the Height rows and within the first
            // Width · bytes bytes of its row; every other byte is a guard.
            bool inside = at >= 0 && at < (long long)pitch * Height && at % pitch < Width * bytes;
            if (!inside && memory[i])
                return false;
        }
        return true;
    }

    // A pixel counts as drawn if any of its bytes is nonzero, so every draw uses a nonzero colour
    // on the zero background.
    Points Drawn() const
    {
        Points drawn;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                for (int b = 0; b < bytes; ++b)
                    if (memory[size_t(Guard + y * pitch + x * bytes + b)])
                        drawn.insert({x, y});
        return drawn;
    }

    int pitch;
    int bytes;
    std::vector<uint8_t> memory;
};

struct GuardedPage : GuardedMemory
{
    GuardedPage() : GuardedMemory(1)
    {
        // The page is pointed at the guarded pixels with the guarded pitch, so each row is
        // followed by guard bytes the page has to skip.
        page.Init(nullptr, Width, Height, 8);
        page.SetPitch(uint32_t(pitch));
        page.SetData(Pixels());
    }
    GFXPage page;
};

struct GuardedContext : GuardedMemory
{
    GuardedContext() : GuardedMemory(4) { context.SetData(Width, Height, pitch, 6, Pixels()); }
    ContextDescriptor context;
};

// Takes long long so reference points beyond the int range can be tested without overflow.
bool OnPage(long long x, long long y)
{
    return x >= 0 && x < Width && y >= 0 && y < Height;
}

// Bresenham's walk, step by step.
Points ReferenceLine(long long x1, long long y1, long long x2, long long y2)
{
    Points points;
    auto plot = [&](long long x, long long y) {
        if (OnPage(x, y))
            points.insert({int(x), int(y)});
    };
    // Doubled deltas in long long: a line from INT_MIN to INT_MAX has a delta of 2^32 - 1, which
    // int cannot hold.
    long long ax = 2 * std::llabs(x2 - x1);
    long long ay = 2 * std::llabs(y2 - y1);
    long long sx = x2 < x1 ? -1 : 1;
    long long sy = y2 < y1 ? -1 : 1;
    plot(x1, y1);
    // Ties go to the y-major loop. Tracing (0,0) to (4,2): ax is 8, ay is 4 and d starts at 0, so
    // the walk plots (0,0), (1,1), (2,1), (3,2), (4,2).
    if (ay < ax)
        for (long long d = ay - ax / 2; x1 != x2; d += ay)
        {
            x1 += sx;
            if (d >= 0)
            {
                y1 += sy;
                d -= ax;
            }
            plot(x1, y1);
        }
    else
        for (long long d = ax - ay / 2; y1 != y2; d += ax)
        {
            y1 += sy;
            if (d >= 0)
            {
                x1 += sx;
                d -= ay;
            }
            plot(x1, y1);
        }
    return points;
}

// The ellipse walk, step by step in 128 bits: state(x, y) gets every state.
void ReferenceWalk(long long rx, long long ry, const std::function<void(long long, long long)>& state)
{
    // err and the steps grow to about rx · ry², roughly 2^90 at radii of 2^30, so they need 128
    // bits.
    __int128 a2 = __int128(rx) * rx;
    __int128 b2 = __int128(ry) * ry;
    __int128 err = rx * b2;
    __int128 stepX = 2 * err;
    __int128 stepY = 0;
    long long x = rx;
    long long y = 0;
    state(x, y);
    // Each step moves up while err is positive, then left once err is no longer positive, so one
    // step may do both. For rx 2 and ry 1, err starts at 2 and the states are (2,0), (1,1), (0,1);
    // with rx 0 the only state is (0,0).
    while (x > 0)
    {
        if (err > 0)
        {
            ++y;
            stepY += 2 * a2;
            err -= stepY;
        }
        if (err <= 0)
        {
            --x;
            stepX -= 2 * b2;
            err += stepX;
        }
        state(x, y);
    }
}

Points ReferenceEllipse(long long cx, long long cy, long long rx, long long ry, bool filled)
{
    Points points;
    ReferenceWalk(rx, ry, [&](long long x, long long y) {
        // Each state is mirrored above and below the centre, and rows off the page are skipped.
        for (long long py : {cy - y, cy + y})
        {
            if (!OnPage(0, py))
                continue;
            if (filled)
                for (long long px = std::max(cx - x, 0LL); px <= std::min(cx + x, (long long)Width - 1); ++px)
                    points.insert({int(px), int(py)});
            // The two outline ends are added whether or not the ellipse is filled.
            for (long long px : {cx - x, cx + x})
                if (OnPage(px, py))
                    points.insert({int(px), int(py)});
        }
    });
    return points;
}

// An inclusive rectangle clipped to the page, so Box(0, 5, M - 1, 5) is row 5 from column 0 to 63;
// it is empty when the rectangle lies wholly off the page.
Points Box(int left, int top, int right, int bottom)
{
    Points points;
    for (int y = std::max(top, 0); y <= std::min(bottom, Height - 1); ++y)
        for (int x = std::max(left, 0); x <= std::min(right, Width - 1); ++x)
            points.insert({x, y});
    return points;
}

Points Union(Points a, const Points& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// Pixels (i, i) for i below count: the path of a 45-degree line through the origin.
Points Diagonal(int count)
{
    Points points;
    for (int i = 0; i < count; ++i)
        points.insert({i, i});
    return points;
}

// One page call, the origin that is set before draw runs, and the pixels the call must leave set.
struct PageCase
{
    std::string name;
    int originX, originY;
    std::function<void(GFXPage&)> draw;
    Points expected;
};
}

TEST(PrimitiveExtremesTest, PageCallsAtTheEndsOfTheIntRange)
{
    const int M = INT_MAX;
    const int N = INT_MIN;
    const int R21 = 1 << 21;
    const int R24 = 1 << 24;
    // Page calls add the origin to their coordinates, except where a call is made absolute, and
    // the sums are expected to be taken beyond int. Origin INT_MAX with x at INT_MIN + 10 gives
    // column 9. Origin (3, -4) moves centre (20, 2^24 + 10) to (23, 2^24 + 6).
    const std::vector<PageCase> cases = {
        {"PutPixel past INT_MAX with an origin", 5, 5, [&](GFXPage& p) { p.PutPixel(M, 3, 1); }, {}},
        {"PutPixel moved back from INT_MIN", M, 0, [&](GFXPage& p) { p.PutPixel(N + 10, 3, 1); }, {{9, 3}}},
        {"PutPixel absolute ignores the origin", M, M, [&](GFXPage& p) { p.PutPixel(4, 3, 1, true); }, {{4, 3}}},
        {"HLine across the int range", 0, 0, [&](GFXPage& p) { p.HLine(N, M, 5, 1); }, Box(0, 5, 63, 5)},
        {"HLine with the origin at INT_MAX", M, 0, [&](GFXPage& p) { p.HLine(N, 0, 5, 1); }, Box(0, 5, M - 1, 5)},
        {"FilledBox to INT_MAX", 0, 0, [&](GFXPage& p) { p.FilledBox(0, 0, 10, M, 1); }, Box(0, 0, 10, 47)},
        {"FilledBox from INT_MIN", 0, 0, [&](GFXPage& p) { p.FilledBox(0, N, 10, 0, 1); }, Box(0, 0, 10, 0)},
        {"FilledBox over everything with an origin", -7, 9, [&](GFXPage& p) { p.FilledBox(N, N, M, M, 1); },
         Box(0, 0, 63, 47)},
        {"Box to INT_MAX", 0, 0, [&](GFXPage& p) { p.Box(0, 0, 10, M, 1); },
         Union(Box(0, 0, 10, 0), Union(Box(0, 0, 0, 47), Box(10, 0, 10, 47)))},
        {"Line to 2^30", 0, 0, [&](GFXPage& p) { p.Line(0, 24, Big, 24, 1); }, Box(0, 24, 63, 24)},
        {"Line across the int range", 3, 0, [&](GFXPage& p) { p.Line(N, 24, M, 24, 1); }, Box(0, 24, 63, 24)},
        {"Line of slope one half from far away", 0, 0, [&](GFXPage& p) { p.Line(-Big, -Big / 2, Big, Big / 2, 1); },
         ReferenceLine(-128, -64, 128, 64)},
        {"Vertical line across the int range", 0, 0, [&](GFXPage& p) { p.Line(10, N, 10, M, 1); },
         Box(10, 0, 10, 47)},
        {"Diagonal across the int range", 0, 0, [&](GFXPage& p) { p.Line(M, M, N, N, 1); }, Diagonal(48)},
        {"Steep line of ten million steps", 0, 0, [&](GFXPage& p) { p.Line(10, -5000000, 13, 5000017, 1); },
         ReferenceLine(10, -5000000, 13, 5000017)},
        {"ClippedLine with the origin", -Big, 0, [&](GFXPage& p) { p.ClippedLine(Big, 0, Big + 100, 50, 1); },
         ReferenceLine(0, 0, 63, 31)},
        {"Ellipse whose ends leave int", 0, 0, [&](GFXPage& p) { p.Ellipse(M, 24, M, M, 1); }, Box(0, 0, 0, 47)},
        {"Flat ellipse of radius 2^30 along its top row", 100 - Big, 0,
         [&](GFXPage& p) { p.Ellipse(0, 0, Big, 1, 1); }, Box(0, 1, 63, 1)},
        {"Ellipse of radius 2^21", 0, 0, [&](GFXPage& p) { p.Ellipse(32, 24 + R21 - 5, R21, R21, 1); },
         ReferenceEllipse(32, 24 + R21 - 5, R21, R21, false)},
        {"Flat ellipse of radius 2^24", 0, 0, [&](GFXPage& p) { p.Ellipse(32 - R24 + 20, 24, R24, 9, 1); },
         ReferenceEllipse(32 - R24 + 20, 24, R24, 9, false)},
        {"Ellipse of radii 2^24 with an origin", 3, -4, [&](GFXPage& p) { p.Ellipse(20, R24 + 10, R24, R24, 1); },
         ReferenceEllipse(23, R24 + 6, R24, R24, false)},
        {"EllipseLarge of radius 2^21 from the side", 0, 0,
         [&](GFXPage& p) { p.EllipseLarge(40 - R21, 24, R21, 3 * R21, 1); },
         ReferenceEllipse(40 - R21, 24, R21, 3 * R21, false)},
        {"FilledEllipse of radius 2^21", 0, 0, [&](GFXPage& p) { p.FilledEllipse(32, 30 - R21, R21, R21, 1); },
         ReferenceEllipse(32, 30 - R21, R21, R21, true)},
        {"FilledEllipse of radius 2^30 around the page", 0, 0,
         [&](GFXPage& p) { p.FilledEllipse(32, 24, Big, Big, 1); }, Box(0, 0, 63, 47)},
        {"FilledEllipse of height 0", 0, 0, [&](GFXPage& p) { p.FilledEllipse(32, 24, Big, 0, 1); },
         Box(0, 24, 63, 24)},
        {"FilledEllipse of height 1", 0, 0, [&](GFXPage& p) { p.FilledEllipse(32, 24, 2000000, 1, 1); },
         Box(0, 23, 63, 25)},
        {"FilledEllipse with negative radii", 0, 0, [&](GFXPage& p) { p.FilledEllipse(32, 24, N, N, 1); },
         Box(0, 24, 63, 24)},
        {"FilledEllipse of radii INT_MAX", M, M, [&](GFXPage& p) { p.FilledEllipse(N, N, M, M, 1); },
         Box(0, 0, 63, 47)},
    };
    // Each case gets new zeroed memory, so no pixels carry over from an earlier case.
    for (const PageCase& c : cases)
    {
        GuardedPage m;
        m.page.SetOrigin(c.originX, c.originY);
        c.draw(m.page);
        EXPECT_TRUE(m.GuardsKept()) << c.name;
        EXPECT_EQ(m.Drawn(), c.expected) << c.name;
    }
}

// Lines and ellipses of every direction near and far from a small page, each
// against the step-by-step walk: the walks entered at the clip edge must
// meet them pixel for pixel.
TEST(PrimitiveExtremesTest, EnteredWalksMeetTheStepByStepOnes)
{
    // A fixed seed makes a failing line or ellipse repeat with the same numbers.
    std::mt19937 random(31);
    auto coordinate = [&](int spread) { return int(std::uniform_int_distribution<int>(-spread, spread)(random)); };
    for (int i = 0; i < 300; ++i)
    {
        // Every third line stays within 200 of the centre; the rest reach 20000 away, so most
        // start and end far off the 64 x 48 page and have to be entered at its edge.
        int spread = i % 3 == 0 ? 200 : 20000;
        int x1 = 32 + coordinate(spread), y1 = 24 + coordinate(spread);
        int x2 = 32 + coordinate(spread), y2 = 24 + coordinate(spread);
        Points expected = ReferenceLine(x1, y1, x2, y2);
        GuardedPage m;
        m.page.Line(x1, y1, x2, y2, 1);
        EXPECT_EQ(m.Drawn(), expected) << x1 << "," << y1 << " " << x2 << "," << y2;
        GuardedContext c;
        // The context gets the same line in a nonzero colour and must match the same reference.
        c.context.Line(x1, y1, x2, y2, 0xFFFFFF);
        EXPECT_EQ(c.Drawn(), expected) << x1 << "," << y1 << " " << x2 << "," << y2;
    }
    for (int i = 0; i < 300; ++i)
    {
        // Radii alternate between at most 60 and at most 4000, independently on each axis, so both
        // round and very flat ellipses occur.
        int rx = std::uniform_int_distribution<int>(0, i % 2 ? 60 : 4000)(random);
        int ry = std::uniform_int_distribution<int>(0, i % 3 ? 60 : 4000)(random);
        // Centres from inside the page to where only an edge of the ellipse crosses it.
        int cx = 32 + coordinate(rx + 40);
        int cy = 24 + coordinate(ry + 30);
        for (bool filled : {false, true})
        {
            Points expected = ReferenceEllipse(cx, cy, rx, ry, filled);
            std::string name = std::to_string(cx) + "," + std::to_string(cy) + " " + std::to_string(rx) + "x" +
                               std::to_string(ry) + (filled ? " filled" : "");
            GuardedPage m;
            if (filled)
                m.page.FilledEllipse(cx, cy, rx, ry, 1);
            else
                m.page.Ellipse(cx, cy, rx, ry, 1);
            EXPECT_EQ(m.Drawn(), expected) << name;
            GuardedContext c;
            if (filled)
                c.context.FilledEllipse(cx, cy, -rx, ry, 0xFFFFFF);
            else
                c.context.Ellipse(cx, cy, rx, -ry, 0xFFFFFF);
            EXPECT_EQ(c.Drawn(), expected) << name;
        }
    }
}

TEST(PrimitiveExtremesTest, ContextCallsAtTheEndsOfTheIntRange)
{
    const int M = INT_MAX;
    const int N = INT_MIN;
    const int R21 = 1 << 21;
    const int R24 = 1 << 24;
    struct Case
    {
        std::string name;
        std::function<void(ContextDescriptor&)> draw;
        Points expected;
    };
    // Context boxes take a width and height rather than a far corner. FilledBox(INT_MIN + 5,
    // INT_MIN + 5, INT_MAX, INT_MAX) stops before INT_MIN + 5 + INT_MAX = 4, which gives columns
    // and rows 0 to 3. Box(INT_MIN + 10, 40, INT_MAX, 5) covers columns 0 to 8 and rows 40 to 44.
    // A circle centred at INT_MIN with radius INT_MIN reaches INT_MIN + 2^31 = 0, which is column
    // 0 on every row.
    const std::vector<Case> cases = {
        {"HLine across the int range", [&](ContextDescriptor& c) { c.HLine(M, N, 5, 1); }, Box(0, 5, 63, 5)},
        {"Line across the int range", [&](ContextDescriptor& c) { c.Line(N, 7, M, 7, 1); }, Box(0, 7, 63, 7)},
        {"Diagonal across the int range", [&](ContextDescriptor& c) { c.Line(N, N, M, M, 1); }, Diagonal(48)},
        {"LineAA across the int range", [&](ContextDescriptor& c) { c.LineAA(N, 7, M, 8, 1); },
         Box(0, 7, 63, 7)},
        {"Steep LineAA from INT_MIN", [&](ContextDescriptor& c) { c.LineAA(10, N, 11, M, 1); },
         Box(10, 0, 10, 47)},
        {"FilledBox of INT_MAX rows", [&](ContextDescriptor& c) { c.FilledBox(0, 0, 11, M, 1); },
         Box(0, 0, 10, 47)},
        {"FilledBox from INT_MIN", [&](ContextDescriptor& c) { c.FilledBox(N + 5, N + 5, M, M, 1); },
         Box(0, 0, 3, 3)},
        {"FilledBox ending past INT_MAX", [&](ContextDescriptor& c) { c.FilledBox(M, M, M, M, 1); }, {}},
        {"Box of INT_MAX", [&](ContextDescriptor& c) { c.Box(0, 0, 11, M, 1); },
         Union(Box(0, 0, 10, 0), Union(Box(0, 0, 0, 47), Box(10, 0, 10, 47)))},
        {"Box from INT_MIN", [&](ContextDescriptor& c) { c.Box(N + 10, 40, M, 5, 1); },
         Union(Box(0, 40, 8, 40), Union(Box(0, 44, 8, 44), Box(8, 40, 8, 44)))},
        {"Circle of radius 2^21", [&](ContextDescriptor& c) { c.Circle(32, 24 + R21 - 5, R21, 1); },
         ReferenceEllipse(32, 24 + R21 - 5, R21, R21, false)},
        {"Ellipse of radius 2^24", [&](ContextDescriptor& c) { c.Ellipse(R24 + 40, 24, R24, 2 * R24, 1); },
         ReferenceEllipse(R24 + 40, 24, R24, 2 * R24, false)},
        {"Circle of radius 2,000,000", [&](ContextDescriptor& c) { c.Circle(32, 2000000 + 3, 2000000, 1); },
         ReferenceEllipse(32, 2000000 + 3, 2000000, 2000000, false)},
        {"Circle of radius INT_MIN", [&](ContextDescriptor& c) { c.Circle(N, 24, N, 1); }, Box(0, 0, 0, 47)},
        {"FilledCircle of radius 2^21", [&](ContextDescriptor& c) { c.FilledCircle(32, 30 - R21, R21, 1); },
         ReferenceEllipse(32, 30 - R21, R21, R21, true)},
        {"FilledCircle of radius 2^30", [&](ContextDescriptor& c) { c.FilledCircle(N, N, Big, 1); }, {}},
        {"FilledEllipse of radius 2^30", [&](ContextDescriptor& c) { c.FilledEllipse(32, 24, Big, 0, 1); },
         Box(0, 24, 63, 24)},
        {"FilledEllipse of radii INT_MIN", [&](ContextDescriptor& c) { c.FilledEllipse(0, 0, N, N, 1); },
         Box(0, 0, 63, 47)},
    };
    for (const Case& c : cases)
    {
        GuardedContext m;
        c.draw(m.context);
        EXPECT_TRUE(m.GuardsKept()) << c.name;
        EXPECT_EQ(m.Drawn(), c.expected) << c.name;
    }
}

TEST(PrimitiveExtremesTest, ScaledCopiesAtTheEndsOfTheIntRange)
{
    const int M = INT_MAX;
    const int N = INT_MIN;
    // A 4 x 4 source of set 32-bit pixels, 16 bytes a row.
    std::vector<uint32_t> pixels(16, 0xFFFFFF);
    ContextDescriptor source;
    source.SetData(4, 4, 16, 6, reinterpret_cast<uint8_t*>(pixels.data()));
    struct Case
    {
        const char* name;
        int sw, sh, dx, dy, dw, dh;
        Points expected;
    };
    // Each case gives the source size sw x sh, then the target place and size. Stretching 4 x 4 to
    // 16 x 16 at (-8, -8) leaves target pixels 0 to 7 visible on each axis.
    const Case cases[] = {
        {"INT_MAX columns onto one from INT_MIN", M, 4, N, 0, 1, 4, {}},
        {"2^30 rows onto one from INT_MIN", 4, Big, 0, N, 4, 1, {}},
        {"INT_MAX wide from INT_MIN", 4, 4, N, 0, M, 48, {}},
        {"INT_MAX wide and high from the last pixels", 4, 4, 60, 40, M, M, Box(60, 40, 63, 47)},
        {"stretched from above the top left", 4, 4, -8, -8, 16, 16, Box(0, 0, 7, 7)},
    };
    for (const Case& c : cases)
    {
        GuardedContext m;
        source.CopyAreaScaled(c.sw, c.sh, c.dx, c.dy, c.dw, c.dh, &m.context);
        EXPECT_TRUE(m.GuardsKept()) << c.name;
        EXPECT_EQ(m.Drawn(), c.expected) << c.name;
    }
}

namespace
{
// A source context whose every pixel is set.
struct FullContext : GuardedMemory
{
    // The byte count per pixel follows the depth. Only each row's Width · bytes pixel bytes are
    // set, so the guards stay zero.
    FullContext(int depth) : GuardedMemory(depth / 8)
    {
        for (int y = 0; y < Height; ++y)
            std::fill_n(Pixels() + y * pitch, Width * bytes, uint8_t(0xFF));
        context.SetData(Width, Height, pitch, ContextDescriptor::FormatFromDepth(depth), Pixels());
    }
    ContextDescriptor context;
};

// The target pixels (dx + k, dy + i) of a w x h copy whose source pixel
// (sx + k, sy + i), or (sx + w - 1 - k, ...) mirrored, lies on the source.
Points CopiedArea(long long sx, long long sy, long long w, long long h, long long dx, long long dy, bool mirrorX,
                  bool mirrorY)
{
    // A plain copy needs s + k and d + k on the surface, so k runs from max(0, -s, -d) to min(n -
    // 1, size - 1 - s, size - 1 - d). A mirrored copy reads s + n - 1 - k, which bounds k by s + n
    // - 1 - (size - 1) and s + n - 1. Working in long long keeps sums such as INT_MAX + INT_MAX
    // exact.
    auto range = [](long long s, long long n, long long d, long long size, bool mirror, long long& first,
                    long long& last) {
        // Offsets k in [0, n) with the source and target places on the page.
        long long sLow = mirror ? s + n - 1 - (size - 1) : -s;
        long long sHigh = mirror ? s + n - 1 : size - 1 - s;
        first = std::max({0LL, sLow, -d});
        last = std::min({n - 1, sHigh, size - 1 - d});
    };
    long long firstX, lastX, firstY, lastY;
    // For example, a 4 x 4 copy from (0, 0) to (2, 3) gives k and i from 0 to 3, so target columns
    // 2 to 5 and rows 3 to 6.
    range(sx, w, dx, Width, mirrorX, firstX, lastX);
    range(sy, h, dy, Height, mirrorY, firstY, lastY);
    Points points;
    for (long long i = firstY; i <= lastY; ++i)
        for (long long k = firstX; k <= lastX; ++k)
            points.insert({int(dx + k), int(dy + i)});
    return points;
}
}

// Every area copy with places and sizes at the ends of the int range: no
// trap, nothing outside the target, and the pixels whose source is inside.
TEST(PrimitiveExtremesTest, AreaCopiesAtTheEndsOfTheIntRange)
{
    const int M = INT_MAX;
    const int N = INT_MIN;
    struct Area
    {
        int sx, sy, w, h, dx, dy;
    };
    // Areas whose source or target starts far off the surface, whose sizes reach INT_MAX, or whose
    // ends pass beyond int when the size is added.
    const Area areas[] = {
        {0, 0, 4, 4, 2, 3},
        {10, 0, M, 1, -M + 100, 0},
        {0, 10, 1, M, 0, -M + 100},
        {M, 0, 2, 1, 0, 0},
        {0, M, 1, 2, 0, 0},
        {N, N, M, M, 0, 0},
        {0, 0, M, M, N, N},
        {0, 0, 4, 4, M, M},
        {0, 0, M, M, 60, 40},
        {-M, 0, M, 4, 0, 0},
        {N + 1, 0, M, 4, N + 1, 0},
        {-Big, -Big, Big + 10, Big + 10, 0, 0},
        {5, 5, Big, Big, -Big, -Big},
    };
    // An 8-bit mask with every byte set, so the masked copies and FillThroughMask are expected to
    // pass every pixel.
    FullContext mask(8);
    struct Copy
    {
        const char* name;
        bool mirrorX, mirrorY;
        std::function<void(ContextDescriptor&, const Area&, ContextDescriptor*)> copy;
    };
    // Each copy is expected to set every target pixel whose source lies on the surface; the source
    // is fully set and the alphas, tints and mask are nonzero.
    const std::vector<Copy> copies = {
        {"CopyArea", false, false,
         [](ContextDescriptor& s, const Area& a, ContextDescriptor* t) {
             s.CopyArea(a.sx, a.sy, a.w, a.h, a.dx, a.dy, t);
         }},
        {"CopyAreaBlended", false, false,
         [](ContextDescriptor& s, const Area& a, ContextDescriptor* t) {
             s.CopyAreaBlended(a.sx, a.sy, a.w, a.h, a.dx, a.dy, t);
         }},
        {"CopyAreaKeyed", false, false,
         [](ContextDescriptor& s, const Area& a, ContextDescriptor* t) {
             s.CopyAreaKeyed(a.sx, a.sy, a.w, a.h, a.dx, a.dy, 0, t);
         }},
        {"CopyAreaAdditive", false, false,
         [](ContextDescriptor& s, const Area& a, ContextDescriptor* t) {
             s.CopyAreaAdditive(a.sx, a.sy, a.w, a.h, a.dx, a.dy, 0, 0x808080, t);
         }},
        {"CopyAreaTinted", false, false,
         [](ContextDescriptor& s, const Area& a, ContextDescriptor* t) {
             s.CopyAreaTinted(a.sx, a.sy, a.w, a.h, a.dx, a.dy, 0x808080, t);
         }},
        {"CopyAreaMirroredX", true, false,
         [](ContextDescriptor& s, const Area& a, ContextDescriptor* t) {
             s.CopyAreaMirroredX(a.sx, a.sy, a.w, a.h, a.dx, a.dy, t);
         }},
        {"CopyAreaMirroredY", false, true,
         [](ContextDescriptor& s, const Area& a, ContextDescriptor* t) {
             s.CopyAreaMirroredY(a.sx, a.sy, a.w, a.h, a.dx, a.dy, t);
         }},
        {"CopyRow", false, false,
         [](ContextDescriptor& s, const Area& a, ContextDescriptor* t) {
             s.CopyRow(a.sx, a.sy, a.w, a.dx, a.dy, t);
         }},
        {"CopyAreaAlpha", false, false,
         [](ContextDescriptor& s, const Area& a, ContextDescriptor* t) {
             s.CopyAreaAlpha(a.sx, a.sy, a.w, a.h, a.dx, a.dy, 200, t);
         }},
        {"CopyAreaKeyedAlpha", false, false,
         [](ContextDescriptor& s, const Area& a, ContextDescriptor* t) {
             s.CopyAreaKeyedAlpha(a.sx, a.sy, a.w, a.h, a.dx, a.dy, 20, 0, t);
         }},
        {"CopyAreaMasked", false, false,
         [&](ContextDescriptor& s, const Area& a, ContextDescriptor* t) {
             s.CopyAreaMasked(a.sx, a.sy, a.w, a.h, a.dx, a.dy, 200, &mask.context, t);
         }},
        {"CopyAreaMasked tinted", false, false,
         [&](ContextDescriptor& s, const Area& a, ContextDescriptor* t) {
             s.CopyAreaMasked(a.sx, a.sy, a.w, a.h, a.dx, a.dy, 200, 0x808080, &mask.context, t);
         }},
        {"FillThroughMask", false, false,
         [&](ContextDescriptor&, const Area& a, ContextDescriptor* t) {
             // FillThroughMask reads the mask context as its source; the source argument is unused
             // here.
             mask.context.FillThroughMask(a.sx, a.sy, a.w, a.h, a.dx, a.dy, 0xFFFFFF, t);
         }},
    };
    for (const Copy& c : copies)
        for (const Area& a : areas)
        {
            std::string name = std::string(c.name) + " " + std::to_string(a.sx) + "," + std::to_string(a.sy) + " " +
                               std::to_string(a.w) + "x" + std::to_string(a.h) + " to " + std::to_string(a.dx) + "," +
                               std::to_string(a.dy);
            // A fresh, fully set 32-bit source and a zeroed target for each pair of copy and area.
            FullContext source(32);
            GuardedContext target;
            c.copy(source.context, a, &target.context);
            EXPECT_TRUE(target.GuardsKept()) << name;
            // CopyRow copies a single row, so its expected area is one row high whatever h is.
            Points expected = CopiedArea(a.sx, a.sy, a.w, std::string(c.name) == "CopyRow" ? 1 : a.h, a.dx, a.dy,
                                         c.mirrorX, c.mirrorY);
            EXPECT_EQ(target.Drawn(), expected) << name;
        }
}
