/*
 * Checks Point's integer arithmetic, length, angles and ordering against tables of cases. Sums,
 * differences, products and squared lengths are expected to wrap modulo 2^32 rather than saturate.
 * Angles are expected in degrees, and ordering compares x before y so that Point can serve as a
 * std::map key.
 */
#include "Util/Point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

namespace
{
// The two ends of the int32_t range, used to pin down wrapping on both sides.
constexpr int32_t Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Min = std::numeric_limits<int32_t>::min();
}

TEST(PointTest, ArithmeticByComponentWrapsIn32Bits)
{
    struct Case
    {
        Point a;
        Point b;
        Point sum;
        Point difference;
    };
    // The third row wraps both ways: Max + 1 becomes Min and Min + (-1) becomes Max. In the fourth
    // row, Min + Min wraps to 0.
    const Case cases[] = {
        {{1, 2}, {10, 20}, {11, 22}, {-9, -18}},
        {{-5, 7}, {5, -7}, {0, 0}, {-10, 14}},
        {{Max, Min}, {1, -1}, {Min, Max}, {Max - 1, Min + 1}},
        {{Min, 0}, {Min, Max}, {0, Max}, {0, -Max}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.a.x << "," << c.a.y << " and " << c.b.x << "," << c.b.y);
        EXPECT_EQ(c.a + c.b, c.sum);
        EXPECT_EQ(c.a - c.b, c.difference);
        // Each compound operator starts again from a, so one operator's result never feeds the
        // next.
        Point p = c.a;
        EXPECT_EQ(p += c.b, c.sum);
        p = c.a;
        EXPECT_EQ(p -= c.b, c.difference);
        p = c.a;
        // Offset changes p in place and returns the result; the next check confirms that p itself
        // moved.
        EXPECT_EQ(p.Offset(c.b.x, c.b.y), c.sum);
        EXPECT_EQ(p, c.sum);
    }
}

TEST(PointTest, MultipliesBothCoordinatesByAnInteger)
{
    struct Case
    {
        Point p;
        int32_t factor;
        Point product;
    };
    // 0x40000000 * 2 is 2^31 and wraps to Min, while Min * 2 is 2^32 and wraps to 0. Negating Min
    // gives Min again.
    const Case cases[] = {
        {{3, -4}, 5, {15, -20}},
        {{3, -4}, 0, {0, 0}},
        {{3, -4}, -1, {-3, 4}},
        {{0x40000000, Min}, 2, {Min, 0}},
        {{Min, 1}, -1, {Min, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.p * c.factor, c.product) << c.p.x << "," << c.p.y << " * " << c.factor;
}

TEST(PointTest, LengthIsTheRootOfThe32BitSquare)
{
    EXPECT_EQ(Point(3, 4).LengthSquared(), 25);
    // A 3-4-5 triangle gives a length that is exact in float, so plain equality holds.
    EXPECT_EQ(Point(3, 4).Length(), 5.0f);
    EXPECT_EQ(Point().Length(), 0.0f);
    // 46341² = 2147488281 passes 2147483647 and wraps.
    EXPECT_EQ(Point(46341, 0).LengthSquared(), static_cast<int32_t>(2147488281u));
    // 46340 is the largest coordinate whose square still fits below Max.
    EXPECT_EQ(Point(46340, 0).LengthSquared(), 2147395600);
    // 65536² + 65536² is 2^33, which wraps to exactly 0.
    EXPECT_EQ(Point(65536, 65536).LengthSquared(), 0);
    // The offset (4-1, 5-1) is (3, 4), so the distance is 5.
    EXPECT_FLOAT_EQ(Point(1, 1).DistanceTo(Point(4, 5)), 5.0f);
}

TEST(PointTest, AnglesInDegreesCounterClockwiseFromTheXAxis)
{
    struct Case
    {
        Point p;
        float degrees;
    };
    const Case cases[] = {
        {{1, 0}, 0.0f}, {{0, 1}, 90.0f}, {{-1, 0}, 180.0f}, {{0, -1}, -90.0f}, {{1, 1}, 45.0f}, {{-1, -1}, -135.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.p.Angle(), c.degrees, 1e-3f) << c.p.x << "," << c.p.y;
    // AngleTo measures the direction from this point to the other: the offset (0, 10) gives 90 and
    // (-10, 0) gives 180.
    EXPECT_NEAR(Point(10, 10).AngleTo(Point(10, 20)), 90.0f, 1e-3f);
    EXPECT_NEAR(Point(10, 10).AngleTo(Point(0, 10)), 180.0f, 1e-3f);
}

TEST(PointTest, OrdersByXThenY)
{
    struct Case
    {
        Point a;
        Point b;
        bool aFirst;
        bool bFirst;
    };
    // x alone decides whenever it differs, even at the extremes of y. Equal points put neither one
    // first.
    const Case cases[] = {
        {{1, 9}, {2, 0}, true, false},
        {{3, 1}, {3, 2}, true, false},
        {{3, 2}, {3, 2}, false, false},
        {{Min, Max}, {Max, Min}, true, false},
        {{-1, 0}, {0, -1}, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.a.x << "," << c.a.y << " vs " << c.b.x << "," << c.b.y);
        EXPECT_EQ(c.a < c.b, c.aFirst);
        EXPECT_EQ(c.b < c.a, c.bFirst);
        // Equality must agree with the ordering: two points are equal exactly when neither comes
        // before the other.
        EXPECT_EQ(c.a == c.b, !c.aFirst && !c.bFirst);
        EXPECT_EQ(c.a != c.b, c.aFirst || c.bFirst);
    }

    // Sorted by x then y, the keys run (1,-3), (1,9), (2,0), which yields the values 3, 2 and 4.
    // Writing to cells[(2,0)] replaces its value, so the size stays 3.
    std::map<Point, int> cells{{{2, 0}, 1}, {{1, 9}, 2}, {{1, -3}, 3}};
    cells[Point(2, 0)] = 4;
    ASSERT_EQ(cells.size(), 3u);
    auto it = cells.begin();
    EXPECT_EQ((it++)->second, 3);
    EXPECT_EQ((it++)->second, 2);
    EXPECT_EQ(it->second, 4);
}
