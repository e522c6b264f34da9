/*
 * Holds the 2D and 3D geometry helpers to small hand-worked figures. It covers overlaps of
 * circles, polygons, boxes and triangles, segment and line intersections, a swept circle,
 * distances and projections, quadratic roots, rounding and angle wrapping, and plane, triangle and
 * quad hits. Vector results are compared per component within 1e-5 through ExpectNear2 and
 * ExpectNear3.
 */
#include "Util/Geometry2D.h"
#include "Util/Geometry3D.h"
#include "Util/GeometryMath.h"
#include "Util/Plane.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
void ExpectNear2(const Vector2& actual, const Vector2& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

void ExpectNear3(const Vector3& actual, const Vector3& expected)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}

const std::vector<Vector2> UnitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
}

TEST(GeometryTest, OverlapsOfCirclesPolygonsAndBoxes)
{
    EXPECT_FALSE(CirclesOverlap({0, 0}, 1, {2, 0}, 1));
    EXPECT_TRUE(CirclesOverlap({0, 0}, 1, {1.9f, 0}, 1));

    // Circles that merely touch do not overlap (centres 2 apart, radii 1), but polygons that share
    // an edge do, as with the copy at offset 1 along x = 1; a gap of 0.01 does not.
    EXPECT_TRUE(PolygonsOverlap(UnitSquare, {0, 0}, UnitSquare, {1, 0}));
    EXPECT_FALSE(PolygonsOverlap(UnitSquare, {0, 0}, UnitSquare, {1.01f, 0}));
    EXPECT_TRUE(PolygonsOverlap(UnitSquare, {0, 0}, UnitSquare, {0.5f, 0.5f}));
    const std::vector<Vector2> triangle{{0, 0}, {2, 0}, {0, 2}};
    EXPECT_FALSE(PolygonsOverlap(triangle, {0, 0}, UnitSquare, {1.2f, 1.2f}));
    EXPECT_TRUE(PolygonsOverlap(triangle, {0, 0}, UnitSquare, {0.8f, 0.8f}));

    EXPECT_TRUE(CircleBoxOverlap({0.5f, 0.5f}, 0.1f, {0, 0}, {1, 1}));
    // The circle at 1.5,0.5 is 0.5 from the box's right side, so radius 0.6 overlaps and radius
    // 0.5 only touches and fails. At 2,2 the corner 1,1 is about 1.414 away, just past 1.4.
    EXPECT_TRUE(CircleBoxOverlap({1.5f, 0.5f}, 0.6f, {0, 0}, {1, 1}));
    EXPECT_FALSE(CircleBoxOverlap({1.5f, 0.5f}, 0.5f, {0, 0}, {1, 1}));
    EXPECT_FALSE(CircleBoxOverlap({2, 2}, 1.4f, {0, 0}, {1, 1}));
}

TEST(GeometryTest, TrianglesSegmentsAndPoints)
{
    const Vector2 a(0, 0), b(4, 0), c(0, 4);
    struct Case
    {
        Vector2 p;
        bool inside;
    };
    // Points on an edge, at a vertex or on the hypotenuse count as outside. Each point is tried
    // with both vertex orders, so the winding does not change the answer.
    const Case points[] = {{{1, 1}, true}, {{2, 0}, false}, {{0, 0}, false}, {{2, 2}, false}, {{3, 3}, false}};
    for (const Case& k : points)
    {
        EXPECT_EQ(PointInTriangle(k.p, a, b, c), k.inside) << k.p.x << "," << k.p.y;
        EXPECT_EQ(PointInTriangle(k.p, a, c, b), k.inside) << "reversed " << k.p.x << "," << k.p.y;
    }

    // A circle exactly touching the segment counts here: the one at 2,1 is 1 from y = 0. A circle
    // reaching only an end point also overlaps, and a zero-length segment acts as a point.
    EXPECT_TRUE(SegmentCircleOverlap({0, 0}, {4, 0}, {2, 1}, 1));
    EXPECT_FALSE(SegmentCircleOverlap({0, 0}, {4, 0}, {2, 1}, 0.99f));
    EXPECT_TRUE(SegmentCircleOverlap({0, 0}, {4, 0}, {5, 0}, 1));
    EXPECT_TRUE(SegmentCircleOverlap({1, 1}, {1, 1}, {1, 2}, 1));

    EXPECT_TRUE(CircleTriangleOverlap({1, 1}, 0.1f, a, b, c));
    EXPECT_TRUE(CircleTriangleOverlap({2, -0.5f}, 0.5f, a, b, c));
    EXPECT_FALSE(CircleTriangleOverlap({5, 5}, 1, a, b, c));

    EXPECT_TRUE(PointOnSegment({1, 5}, {1, 6}, {1, 2}));
    EXPECT_FALSE(PointOnSegment({1, 7}, {1, 6}, {1, 2}));
    EXPECT_TRUE(PointOnSegment({2, 0}, {3, 0}, {2, 0}));
}

TEST(GeometryTest, IntersectSegmentsReportsPointsAndCommonPieces)
{
    struct Case
    {
        const char* name;
        Vector2 a1, a2, b1, b2;
        int count;
        Vector2 first, second;
    };
    // count is the number of points written: 2 for a shared collinear piece given by its ends, 1
    // for a single point, and 0 for none. Segments touching end to end give one point.
    const Case cases[] = {
        {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 2, {1, 0}, {2, 0}},
        {"collinear touching", {0, 0}, {1, 0}, {1, 0}, {2, 0}, 1, {1, 0}, {}},
        {"crossing", {0, 0}, {1, 1}, {0, 1}, {1, 0}, 1, {0.5f, 0.5f}, {}},
        {"parallel distinct", {0, 0}, {1, 0}, {0, 1}, {1, 1}, 0, {}, {}},
        {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, 0, {}, {}},
        {"crossing beyond an end", {0, 0}, {1, 1}, {2, 0}, {3, -1}, 0, {}, {}},
        {"vertical collinear", {0, 0}, {0, 4}, {0, 3}, {0, 1}, 2, {0, 3}, {0, 1}},
        {"point on segment", {1, 0}, {1, 0}, {0, 0}, {2, 0}, 1, {1, 0}, {}},
        {"two equal points", {1, 1}, {1, 1}, {1, 1}, {1, 1}, 1, {1, 1}, {}},
        {"two distinct points", {1, 1}, {1, 1}, {2, 2}, {2, 2}, 0, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Outputs start at 99,99 so that a value left unwritten fails the comparison. The second
        // call passes null outputs and must return the same count.
        Vector2 first(99, 99), second(99, 99);
        EXPECT_EQ(IntersectSegments(c.a1, c.a2, c.b1, c.b2, &first, &second), c.count);
        if (c.count >= 1)
            ExpectNear2(first, c.first);
        if (c.count == 2)
            ExpectNear2(second, c.second);
        EXPECT_EQ(IntersectSegments(c.a1, c.a2, c.b1, c.b2, nullptr, nullptr), c.count);
    }
}

TEST(GeometryTest, LineCircleAndSweptCircle)
{
    Vector2 first, second;
    EXPECT_EQ(IntersectLineCircle({-5, 1}, {5, 1}, {0, 0}, 1, first, second), 1);
    ExpectNear2(first, {0, 1});
    EXPECT_EQ(IntersectLineCircle({-5, 0}, {5, 0}, {0, 0}, 2, first, second), 2);
    ExpectNear2(first, {2, 0});
    ExpectNear2(second, {-2, 0});
    EXPECT_EQ(IntersectLineCircle({-5, 3}, {5, 3}, {0, 0}, 2, first, second), 0);

    float time = -1;
    Vector2 contact;
    // The unit circle moving along 0,1 touches y = 3 with its top after travelling 3 - 1 = 2, so
    // time is 2 and the contact is 0,3. A limit of exactly 2 fails, so the hit must come before
    // the limit. A circle passing beside the segment, or a zero-length segment, is not reported.
    EXPECT_TRUE(SweepCircleSegment({0, 0}, 1, {0, 1}, {-2, 3}, {2, 3}, 5, time, contact));
    EXPECT_NEAR(time, 2, 1e-5f);
    ExpectNear2(contact, {0, 3});
    EXPECT_FALSE(SweepCircleSegment({0, 0}, 1, {0, 1}, {-2, 3}, {2, 3}, 2, time, contact));
    EXPECT_FALSE(SweepCircleSegment({5, 0}, 1, {0, 1}, {-2, 3}, {2, 3}, 5, time, contact));
    EXPECT_FALSE(SweepCircleSegment({0, 0}, 1, {0, 1}, {1, 1}, {1, 1}, 5, time, contact));
}

TEST(GeometryTest, DistancesAndClosestPoints)
{
    // DistanceToSegment clamps to the ends, so 7,4 is measured to 4,0 for a 3-4-5 distance, while
    // DistanceToLine drops straight to y = 0 for 4. LineParameter of 3,9 on the line from 1,0 to
    // 5,0 is (3 - 1) / 4 = 0.5.
    EXPECT_FLOAT_EQ(DistanceToSegment({2, 3}, {0, 0}, {4, 0}), 3);
    EXPECT_FLOAT_EQ(DistanceToSegment({7, 4}, {0, 0}, {4, 0}), 5);
    EXPECT_FLOAT_EQ(DistanceToSegment({3, 4}, {0, 0}, {0, 0}), 5);
    EXPECT_FLOAT_EQ(DistanceToLine({7, 4}, {0, 0}, {4, 0}), 4);
    EXPECT_FLOAT_EQ(LineParameter({3, 9}, {1, 0}, {5, 0}), 0.5f);

    Vector2 out(9, 9);
    EXPECT_TRUE(ClosestPointOnLine({7, 4}, {0, 0}, {4, 0}, out));
    ExpectNear2(out, {7, 0});
    out = Vector2(9, 9);
    EXPECT_FALSE(ClosestPointOnSegment({7, 4}, {0, 0}, {4, 0}, out));
    EXPECT_EQ(out, Vector2(9, 9));
    EXPECT_TRUE(ClosestPointOnSegment({3, 4}, {0, 0}, {4, 0}, out));
    ExpectNear2(out, {3, 0});
    ExpectNear2(MirrorPoint({1, 2}, {0, 0}, {4, 0}), {1, -2});
    ExpectNear2(MirrorPoint({2, 0}, {0, 0}, {1, 1}), {0, 2});

    EXPECT_EQ(SideOfLine({0, 1}, {0, 0}, {1, 0}), 1);
    EXPECT_EQ(SideOfLine({0, -1}, {0, 0}, {1, 0}), -1);
    EXPECT_EQ(SideOfLine({5, 0}, {0, 0}, {1, 0}), 0);

    EXPECT_FLOAT_EQ(DistanceToLine3({0, 3, 4}, {-1, 0, 0}, {1, 0, 0}), 5);
    Vector3 foot;
    EXPECT_TRUE(ClosestPointOnLine3({2, 3, 4}, {0, 0, 0}, {1, 0, 0}, foot));
    ExpectNear3(foot, {2, 0, 0});
    EXPECT_FLOAT_EQ(LineParameter3({2, 3, 4}, {0, 0, 0}, {4, 0, 0}), 0.5f);
}

TEST(GeometryTest, NumbersAndAngles)
{
    float root = 0;
    // With two real roots the smaller is returned, -2 of ±2, also when a is negative. A double
    // root gives 1, and x² + 4 has no real root and returns false.
    EXPECT_TRUE(SolveQuadratic(1, 0, -4, root));
    EXPECT_FLOAT_EQ(root, -2);
    EXPECT_TRUE(SolveQuadratic(1, -2, 1, root));
    EXPECT_FLOAT_EQ(root, 1);
    EXPECT_FALSE(SolveQuadratic(1, 0, 4, root));
    EXPECT_TRUE(SolveQuadratic(-1, 0, 4, root));
    EXPECT_FLOAT_EQ(root, -2);

    struct Rounding
    {
        float x;
        int rounded;
    };
    const Rounding roundings[] = {{-0.5f, -1}, {0.49f, 0}, {2.5f, 3}, {-2.5f, -3}, {0, 0}, {-1.4f, -1},
                                  {3e9f, INT_MAX}, {-3e9f, INT_MIN}, {NAN, 0}};
    for (const Rounding& r : roundings)
        EXPECT_EQ(RoundToInt(r.x), r.rounded) << r.x;

    EXPECT_EQ(Sign(-7), -1);
    EXPECT_EQ(Sign(0), 0);
    EXPECT_EQ(Sign(INT_MIN), -1);
    EXPECT_EQ(Sign(3), 1);

    // Seeding with 7 twice gives RandomFloat the same first rand() value the test drew, so
    // RandomFloat(2) must equal that value / 10000 * 2.
    std::srand(7);
    int first = std::rand();
    std::srand(7);
    EXPECT_FLOAT_EQ(RandomFloat(2), first / 10000.0f * 2);

    EXPECT_FLOAT_EQ(ReflectAngle(10, 30), 170);

    struct Difference
    {
        float a, b, difference;
    };
    // The result is the smaller gap in degrees after wrapping at 360, so 350 and 10 differ by 20.
    // For ±1e30 only the range 0..180 is checked, since float spacing at that size far exceeds
    // 360.
    const Difference differences[] = {{350, 10, 20}, {-90, 90, 180}, {10, 350, 20}, {720, 0, 0},
                                      {-30, 30, 60}, {1e30f, 0, 0},   {-1e30f, 10, 10}};
    for (const Difference& d : differences)
    {
        float value = AngleDifference(d.a, d.b);
        EXPECT_GE(value, 0) << d.a << " " << d.b;
        EXPECT_LE(value, 180) << d.a << " " << d.b;
        if (std::fabs(d.a) < 1e6f)
        {
            EXPECT_NEAR(value, d.difference, 1e-4f) << d.a << " " << d.b;
        }
    }

    // The result stays on the target's side of the wrap: 350 toward 10 by 5 gives -5, as if 350
    // were -10, and 10 toward 350 gives 365. A target within the step is reached exactly.
    EXPECT_FLOAT_EQ(ApproachAngle(350, 10, 5), -5);
    EXPECT_FLOAT_EQ(ApproachAngle(0, 3, 5), 3);
    EXPECT_FLOAT_EQ(ApproachAngle(10, 350, 5), 365);
    EXPECT_FLOAT_EQ(ApproachAngle(90, 80, 4), 86);
    EXPECT_FLOAT_EQ(ApproachAngle(90, 88, 4), 88);
    EXPECT_FLOAT_EQ(ApproachAngle(45, 45, 4), 45);
}

TEST(GeometryTest, PlanesAndOneSidedTriangleAndQuadTests)
{
    // The default plane is z = 0; three points on z = 2 give d = -2, so 5,5,5 lies 5 - 2 = 3 above
    // it.
    Plane plane;
    ExpectNear3(plane.normal, {0, 0, 1});
    EXPECT_EQ(plane.d, 0);
    plane = Plane::FromPoints({0, 0, 2}, {1, 0, 2}, {0, 1, 2});
    ExpectNear3(plane.normal, {0, 0, 1});
    EXPECT_FLOAT_EQ(plane.d, -2);
    EXPECT_FLOAT_EQ(plane.Distance({5, 5, 5}), 3);
    Vector3 point;
    EXPECT_TRUE(plane.IntersectLine({1, 1, 0}, {1, 1, 1}, point));
    ExpectNear3(point, {1, 1, 2});
    EXPECT_FALSE(plane.IntersectLine({0, 0, 0}, {1, 0, 0}, point));

    const Vector3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    struct Case
    {
        const char* name;
        Vector3 p, q;
        bool segment;
        bool line;
    };
    // Both tests are one-sided, so coming from below z = 0 misses. The segment form also needs the
    // plane strictly between p and q, so a segment that ends on the triangle or stops above it
    // fails. The line form extends p through q and hits at p's x,y on z = 0.
    const Case cases[] = {
        {"through the front", {0.2f, 0.2f, 1}, {0.2f, 0.2f, -1}, true, true},
        {"starts behind", {0.2f, 0.2f, -1}, {0.2f, 0.2f, 1}, false, false},
        {"ends on the triangle", {0.2f, 0.2f, 1}, {0.2f, 0.2f, 0}, false, true},
        {"stops short", {0.2f, 0.2f, 2}, {0.2f, 0.2f, 1}, false, true},
        {"parallel", {0, 0, 1}, {1, 1, 1}, false, false},
        {"beside the triangle", {0.8f, 0.8f, 1}, {0.8f, 0.8f, -1}, false, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        Vector3 hit;
        EXPECT_EQ(IntersectSegmentTriangle(k.p, k.q, a, b, c, hit), k.segment);
        EXPECT_EQ(IntersectLineTriangle(k.p, k.q, a, b, c, hit), k.line);
        if (k.line)
            ExpectNear3(hit, {k.p.x, k.p.y, 0});
    }

    const Vector3 p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0), p3(1, 1, 0);
    Vector3 hit;
    Vector3 normal;
    EXPECT_TRUE(IntersectLineQuad({0.2f, 0.2f, 1}, {0.2f, 0.2f, 0.5f}, p0, p1, p2, p3, hit, &normal));
    ExpectNear3(hit, {0.2f, 0.2f, 0});
    ExpectNear3(normal, {0, 0, 1});
    normal = Vector3();
    EXPECT_TRUE(IntersectLineQuad({0.8f, 0.8f, 1}, {0.8f, 0.8f, 0}, p0, p1, p2, p3, hit, &normal));
    ExpectNear3(hit, {0.8f, 0.8f, 0});
    ExpectNear3(normal, {0, 0, 1});
    EXPECT_TRUE(IntersectLineQuad({0.8f, 0.8f, 1}, {0.8f, 0.8f, 0}, p0, p1, p2, p3, hit, nullptr));
    EXPECT_FALSE(IntersectLineQuad({1.5f, 0.5f, 1}, {1.5f, 0.5f, 0}, p0, p1, p2, p3, hit, &normal));
    EXPECT_FALSE(IntersectLineQuad({0.5f, 0.5f, -1}, {0.5f, 0.5f, 0}, p0, p1, p2, p3, hit, &normal));
}
