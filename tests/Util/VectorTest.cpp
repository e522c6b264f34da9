/*
 * Checks the float vector types by value: arithmetic and products for Vector2 and Vector3,
 * normalisation, Vector2 rotation and angle, and the TriangleNormal helper. Vector2 results are
 * compared exactly or with EXPECT_FLOAT_EQ, and Vector3 results through ExpectNear with a fixed
 * tolerance per component.
 */
#include "Util/Vector2.h"
#include "Util/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Compares the three components, read through operator[], within 1e-6 each and names the failing
// component.
void ExpectNear(const Vector3& actual, const Vector3& expected)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "component " << i;
}
}

TEST(Vector2Test, ArithmeticAndProducts)
{
    Vector2 a(1.5f, -2.0f);
    Vector2 b(4.0f, 0.5f);
    EXPECT_EQ(a + b, Vector2(5.5f, -1.5f));
    EXPECT_EQ(a - b, Vector2(-2.5f, -2.5f));
    EXPECT_EQ(a * 2.0f, Vector2(3.0f, -4.0f));
    EXPECT_EQ(2.0f * a, Vector2(3.0f, -4.0f));
    EXPECT_EQ(Vector2(a) *= 4.0f, Vector2(6.0f, -8.0f));
    EXPECT_EQ(Vector2(a) /= 2.0f, Vector2(0.75f, -1.0f));
    EXPECT_EQ(Vector2(a).Offset(1.0f, 1.0f), Vector2(2.5f, -1.0f));
    // The dot product is 1.5*4 + -2*0.5 = 5, and the 2D cross is x1*y2 - y1*x2 = 0.75 + 8 = 8.75.
    EXPECT_FLOAT_EQ(a.Dot(b), 5.0f);
    EXPECT_FLOAT_EQ(a.Cross(b), 8.75f);
    EXPECT_FLOAT_EQ(Vector2(3, 4).LengthSquared(), 25.0f);
    EXPECT_FLOAT_EQ(Vector2(3, 4).Length(), 5.0f);
    EXPECT_FLOAT_EQ(Vector2(1, 1).Distance(Vector2(4, 5)), 5.0f);
}

TEST(Vector2Test, EqualityIsExactAndNaNIsNeverEqual)
{
    float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(Vector2(1, 2) == Vector2(1, 2));
    // Equality is exact: 2.0000002f is the next float above 2, so the vectors differ. A NaN
    // component makes == false and != true.
    EXPECT_TRUE(Vector2(1, 2) != Vector2(1, 2.0000002f));
    EXPECT_FALSE(Vector2(nan, 0) == Vector2(nan, 0));
    EXPECT_TRUE(Vector2(0, nan) != Vector2(0, nan));
}

TEST(Vector2Test, NormalizeScalesToOneAndLeavesZeroAlone)
{
    Vector2 v(3, 4);
    // Normalize changes v in place and returns a value equal to it, a zero vector stays zero, and
    // Normalized leaves its source unchanged.
    Vector2 copy = v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    EXPECT_EQ(copy, v);

    Vector2 zero;
    EXPECT_EQ(zero.Normalize(), Vector2(0, 0));
    EXPECT_EQ(zero, Vector2(0, 0));

    Vector2 kept(3, 4);
    Vector2 unit = kept.Normalized();
    EXPECT_EQ(kept, Vector2(3, 4));
    EXPECT_FLOAT_EQ(unit.x, 0.6f);
    EXPECT_FLOAT_EQ(unit.y, 0.8f);
    EXPECT_EQ(Vector2().Normalized(), Vector2());
}

TEST(Vector2Test, RotateAndAngleInDegrees)
{
    struct Case
    {
        Vector2 start;
        double degrees;
        Vector2 rotated;
    };
    // Positive degrees turn x towards y, so (1, 0) rotated by 90 becomes (0, 1). Angle gives the
    // direction in degrees and returns 0 for the zero vector.
    const Case cases[] = {
        {{1, 0}, 90, {0, 1}},
        {{1, 0}, -90, {0, -1}},
        {{0, 2}, 90, {-2, 0}},
        {{1, 1}, 180, {-1, -1}},
        {{3, 4}, 360, {3, 4}},
    };
    for (const Case& c : cases)
    {
        Vector2 v = c.start;
        v.Rotate(c.degrees);
        EXPECT_NEAR(v.x, c.rotated.x, 1e-5f) << c.degrees;
        EXPECT_NEAR(v.y, c.rotated.y, 1e-5f) << c.degrees;
    }
    EXPECT_NEAR(Vector2(0, 1).Angle(), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2(-1, 0).Angle(), 180.0f, 1e-4f);
    EXPECT_NEAR(Vector2(1, -1).Angle(), -45.0f, 1e-4f);
    EXPECT_EQ(Vector2().Angle(), 0.0f);
}

TEST(Vector3Test, ArithmeticAndProducts)
{
    Vector3 a(1, 2, 3);
    Vector3 b(4, -5, 6);
    ExpectNear(a + b, {5, -3, 9});
    ExpectNear(a - b, {-3, 7, -3});
    ExpectNear(-a, {-1, -2, -3});
    ExpectNear(a * 2.0f, {2, 4, 6});
    ExpectNear(2.0f * a, {2, 4, 6});
    ExpectNear(b / 2.0f, {2, -2.5f, 3});
    Vector3 sum = a;
    sum += b;
    ExpectNear(sum, {5, -3, 9});
    sum /= 4.0f;
    ExpectNear(sum, {1.25f, -0.75f, 2.25f});
    EXPECT_FLOAT_EQ(a.Dot(b), 12.0f);
    // The cross product (1,2,3) x (4,-5,6) = (2*6 - 3*-5, 3*4 - 1*6, 1*-5 - 2*4) = (27, 6, -13).
    ExpectNear(a.Cross(b), {27, 6, -13});
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).Length(), 7.0f);
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).LengthSquared(), 49.0f);

    Vector3 indexed;
    indexed[0] = 7;
    indexed[1] = 8;
    indexed[2] = 9;
    ExpectNear(indexed, {7, 8, 9});
}

TEST(Vector3Test, NormalizeAndTriangleNormal)
{
    Vector3 v(0, 3, 4);
    // Vector3::Normalize returns a reference to the same object.
    Vector3& same = v.Normalize();
    EXPECT_EQ(&same, &v);
    ExpectNear(v, {0, 0.6f, 0.8f});

    Vector3 zero;
    ExpectNear(zero.Normalize(), {0, 0, 0});

    Vector3 kept(0, 3, 4);
    ExpectNear(kept.Normalized(), {0, 0.6f, 0.8f});
    ExpectNear(kept, {0, 3, 4});

    // The unit normal follows the winding, so swapping the last two points flips it. Collinear or
    // coincident points give the zero vector.
    ExpectNear(TriangleNormal({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    ExpectNear(TriangleNormal({0, 0, 0}, {0, 1, 0}, {1, 0, 0}), {0, 0, -1});
    ExpectNear(TriangleNormal({1, 1, 1}, {2, 2, 2}, {3, 3, 3}), {0, 0, 0});
    ExpectNear(TriangleNormal({5, 5, 5}, {5, 5, 5}, {5, 5, 5}), {0, 0, 0});
}
