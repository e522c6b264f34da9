/*
 * Checks Rect, which stores left/top/right/bottom edges but is built from a position and a size,
 * across construction, moving, resizing, centring and overlap. Edges come from right = left +
 * width and bottom = top + height in wrapping 32-bit arithmetic. As a result, inverted or wrapped
 * rectangles still report the width and height they were given.
 */
#include "Util/Rect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
constexpr int32_t Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Min = std::numeric_limits<int32_t>::min();

::testing::Message Describe(const Rect& r)
{
    return ::testing::Message() << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}
}

TEST(RectTest, BuiltFromPositionAndSize)
{
    Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 40);
    EXPECT_EQ(r.bottom, 60);
    EXPECT_EQ(r.Width(), 30);
    EXPECT_EQ(r.Height(), 40);
    EXPECT_EQ(r.Size(), Point(30, 40));
    EXPECT_EQ(r.Position(), Point(10, 20));
    EXPECT_EQ(Rect(Point(10, 20), Point(30, 40)), r);
    Rect set;
    EXPECT_EQ(set.Set(10, 20, 30, 40), r);

    // A negative width puts right at 10 + (-4) = 6, to the left of left, yet Width still returns
    // -4.
    Rect inverted(10, 10, -4, -6);
    EXPECT_EQ(inverted.right, 6);
    EXPECT_EQ(inverted.Width(), -4);
    EXPECT_EQ(inverted.Height(), -6);

    // Max + 1 wraps right to Min and Min - 1 wraps bottom to Max. Width and Height still give 1
    // and -1, because the differences wrap back.
    Rect wrapped(Max, Min, 1, -1);
    EXPECT_EQ(wrapped.right, Min);
    EXPECT_EQ(wrapped.bottom, Max);
    EXPECT_EQ(wrapped.Width(), 1);
    EXPECT_EQ(wrapped.Height(), -1);
}

TEST(RectTest, MovesGrowsAndResizes)
{
    Rect r(10, 20, 30, 40);
    // Rect(r) copies r, so each modifier starts from the original. Each modifier returns the
    // rectangle so that it can be compared.
    EXPECT_EQ(Rect(r).Offset(Point(5, -5)), Rect(15, 15, 30, 40));
    EXPECT_EQ(Rect(r).Offset(-10, -20), Rect(0, 0, 30, 40));
    // Inflate moves every edge outward: left 10-2=8, top 20-3=17, width 30+4=34, height 40+6=46.
    // Inflating by -15 gives left 25 and width 0.
    EXPECT_EQ(Rect(r).Inflate(2, 3), Rect(8, 17, 34, 46));
    EXPECT_EQ(Rect(r).Inflate(-15, 0), Rect(25, 20, 0, 40));
    EXPECT_EQ(Rect(r).SetWidth(5), Rect(10, 20, 5, 40));
    EXPECT_EQ(Rect(r).SetHeight(5), Rect(10, 20, 30, 5));
    EXPECT_EQ(Rect(r).SetSize(1, 2), Rect(10, 20, 1, 2));
    EXPECT_EQ(Rect(Max, 0, 0, 0).Offset(1, 0), Rect(Min, 0, 0, 0));
}

TEST(RectTest, CenterHalvesTruncateTowardZero)
{
    struct Case
    {
        Rect r;
        Point center;
    };
    // Each center coordinate is position plus half the size, truncated toward zero. For example,
    // (10,20,30,41) gives 10+15=25 and 20+20=40, (0,0,-5,-3) gives -2 and -1, and (-7,-7,1,1)
    // gives -7 because 1/2 is 0.
    const Case cases[] = {
        {Rect(0, 0, 5, 5), {2, 2}},
        {Rect(10, 20, 30, 41), {25, 40}},
        {Rect(0, 0, -5, -3), {-2, -1}},
        {Rect(-7, -7, 1, 1), {-7, -7}},
        {Rect(0, 0, 0, 0), {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.r.Center(), c.center) << Describe(c.r);
}

TEST(RectTest, IntersectsOnlyWhenTheAreasOverlap)
{
    const Rect base(0, 0, 40, 40);
    struct Case
    {
        const char* name;
        Rect other;
        bool intersects;
    };
    // Overlap needs shared area, so sharing an edge or a corner does not count while one unit
    // across does. Zero-size and inverted rectangles never intersect, even when they lie inside
    // base.
    const Case cases[] = {
        {"shares the edge x = 40", Rect(40, 0, 10, 40), false},
        {"one unit across x = 40", Rect(39, 0, 10, 40), true},
        {"shares the edge y = 0", Rect(0, -10, 40, 10), false},
        {"one unit across y = 0", Rect(0, -10, 40, 11), true},
        {"touches a corner", Rect(40, 40, 5, 5), false},
        {"inside", Rect(10, 10, 5, 5), true},
        {"contains", Rect(-5, -5, 50, 50), true},
        {"identical", base, true},
        {"far away", Rect(100, 100, 5, 5), false},
        {"zero width inside", Rect(10, 10, 0, 10), false},
        {"zero height inside", Rect(10, 10, 10, 0), false},
        {"inverted inside", Rect(20, 20, -5, -5), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base.Intersects(c.other), c.intersects);
        // Both call orders are checked, so Intersects must be symmetric.
        EXPECT_EQ(c.other.Intersects(base), c.intersects);
    }
    // A default-constructed rectangle does not even intersect another default one.
    EXPECT_FALSE(Rect().Intersects(Rect()));
}
