/*
 * Tests BoundingBox. An empty box has Min at float max and Max at its negation, and the first
 * Extend makes the box that single point. Set takes a position and a size, Translate moves the
 * box, and Grow adds half of each amount on each side. Contains includes the minimum faces and
 * excludes the maximum ones, while Overlaps counts boxes that touch. TransformCorners stores eight
 * moved corners that a later Extend uses, and Clear drops them. IntersectRay and IntersectSegment
 * report entry and exit points with face numbers 1 to 6 for -x, +x, -y, +y, -z and +z, and zero
 * every output on a miss.
 */
#include "Util/BoundingBox.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Each component may differ by 1e-5 to allow for float rounding.
void ExpectVector(const Vector3& actual, const Vector3& expected)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}

BoundingBox UnitBox()
{
    BoundingBox box;
    // Set with six floats is position then size, so this box runs from (0, 0, 0) to (1, 1, 1).
    box.Set(0, 0, 0, 1, 1, 1);
    return box;
}
}

TEST(BoundingBoxTest, EmptyBoxBecomesTheFirstPointAndGrowsWithMore)
{
    BoundingBox box;
    constexpr float Largest = std::numeric_limits<float>::max();
    EXPECT_EQ(box.Min().x, Largest);
    EXPECT_EQ(box.Max().z, -Largest);
    EXPECT_FALSE(box.CornersValid());

    box.Extend(Vector3(1, 2, 3));
    ExpectVector(box.Min(), {1, 2, 3});
    ExpectVector(box.Max(), {1, 2, 3});
    box.Extend(Vector3(-1, 5, 3));
    box.Extend(Vector3(0, 0, 4));
    ExpectVector(box.Min(), {-1, 0, 3});
    ExpectVector(box.Max(), {1, 5, 4});
    // Size is Max - Min, and Center is their midpoint: y gives (0 + 5) / 2 = 2.5 and z gives (3 +
    // 4) / 2 = 3.5.
    ExpectVector(box.Size(), {2, 5, 1});
    EXPECT_FLOAT_EQ(box.Width(), 2);
    EXPECT_FLOAT_EQ(box.Height(), 5);
    EXPECT_FLOAT_EQ(box.Depth(), 1);
    ExpectVector(box.Center(), {0, 2.5f, 3.5f});

    // After Clear the box is empty again, so the next point sets both Min and Max.
    box.Clear();
    box.Extend(Vector3(7, 7, 7));
    ExpectVector(box.Min(), {7, 7, 7});
    ExpectVector(box.Max(), {7, 7, 7});
}

TEST(BoundingBoxTest, SetTranslateAndGrow)
{
    BoundingBox box;
    box.Set(Vector3(1, 2, 3), Vector3(4, 5, 6));
    ExpectVector(box.Min(), {1, 2, 3});
    // Max is position plus size: (1 + 4, 2 + 5, 3 + 6).
    ExpectVector(box.Max(), {5, 7, 9});
    box.Translate(Vector3(-1, -2, -3));
    ExpectVector(box.Min(), {0, 0, 0});
    ExpectVector(box.Max(), {4, 5, 6});
    // The box (0, 0, 0)-(4, 5, 6) grows by half of each amount on each side, to (-1, -2, -3)-(5,
    // 7, 9).
    box.Grow(2, 4, 6);
    ExpectVector(box.Min(), {-1, -2, -3});
    ExpectVector(box.Max(), {5, 7, 9});
}

TEST(BoundingBoxTest, ContainsIncludesOnlyTheMinimumFacesAndTouchingBoxesOverlap)
{
    BoundingBox box = UnitBox();
    struct PointCase
    {
        Vector3 point;
        bool inside;
    };
    // Points on the minimum faces are inside, and points on the maximum faces are outside.
    const PointCase points[] = {
        {{0, 0, 0}, true},      {{0.5f, 0.5f, 0.5f}, true}, {{1, 0.5f, 0.5f}, false},
        {{0.5f, 1, 0.5f}, false}, {{0.5f, 0.5f, 1}, false}, {{-0.01f, 0.5f, 0.5f}, false},
    };
    for (const PointCase& c : points)
        EXPECT_EQ(box.Contains(c.point), c.inside) << c.point.x << "," << c.point.y << "," << c.point.z;

    struct BoxCase
    {
        Vector3 position;
        bool overlaps;
    };
    // A box that starts at x = 1 touches this one and overlaps it; at x = 1.01 there is a gap.
    // Each case is checked in both orders.
    const BoxCase boxes[] = {
        {{1, 0, 0}, true}, {{0, -1, 0}, true}, {{1, 1, 1}, true}, {{1.01f, 0, 0}, false}, {{0, 0, -1.5f}, false},
    };
    for (const BoxCase& c : boxes)
    {
        BoundingBox other;
        other.Set(c.position, Vector3(1, 1, 1));
        EXPECT_EQ(box.Overlaps(other), c.overlaps) << c.position.x << "," << c.position.y << "," << c.position.z;
        EXPECT_EQ(other.Overlaps(box), c.overlaps);
    }
}

TEST(BoundingBoxTest, TransformedCornersFollowTheirOrderAndExtendOtherBoxes)
{
    BoundingBox box;
    box.Set(0, 0, 0, 1, 2, 3);
    ExpectVector(box.Corner(0), {0, 0, 0});
    // The default Matrix4 leaves the corners where they are, as the expected list shows.
    box.TransformCorners(Matrix4());
    EXPECT_TRUE(box.CornersValid());
    // The first four corners lie at min x and the last four at max x. Each group goes round its
    // face: (min y, min z), (min y, max z), (max y, max z), (max y, min z).
    const Vector3 expected[8] = {{0, 0, 0}, {0, 0, 3}, {0, 2, 3}, {0, 2, 0},
                                 {1, 0, 0}, {1, 0, 3}, {1, 2, 3}, {1, 2, 0}};
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        ExpectVector(box.Corner(i), expected[i]);
    }
    // Indices outside 0 to 7 give the zero vector.
    ExpectVector(box.Corner(8), {0, 0, 0});
    ExpectVector(box.Corner(-1), {0, 0, 0});

    BoundingBox copy;
    // With valid corners, Extend takes its bounds from them.
    copy.Extend(box);
    ExpectVector(copy.Min(), {0, 0, 0});
    ExpectVector(copy.Max(), {1, 2, 3});

    // Translate by (10, 0, 0) and scale by 2 through w = 0.5.
    Matrix4 moveAndScale;
    moveAndScale.m[12] = 10;
    moveAndScale.m[15] = 0.5f;
    // Corners are divided by w = 0.5 after the move, so corner (1, 2, 3) becomes ((1 + 10) / 0.5,
    // 4, 6) = (22, 4, 6) and corner (0, 0, 0) becomes (20, 0, 0).
    box.TransformCorners(moveAndScale);
    // TransformCorners moves only the stored corners; Min is unchanged.
    ExpectVector(box.Min(), {0, 0, 0});
    BoundingBox moved;
    moved.Extend(box);
    ExpectVector(moved.Min(), {20, 0, 0});
    ExpectVector(moved.Max(), {22, 4, 6});

    box.Clear();
    EXPECT_FALSE(box.CornersValid());
    // plain never had its corners transformed, so Extend uses its Min and Max, (1, 1, 1)-(2, 2, 2)
    // after the Set.
    BoundingBox plain;
    plain.Extend(Vector3(5, 5, 5));
    plain.Set(1, 1, 1, 1, 1, 1);
    BoundingBox fromPlain;
    fromPlain.Extend(plain);
    ExpectVector(fromPlain.Min(), {1, 1, 1});
    ExpectVector(fromPlain.Max(), {2, 2, 2});
}

TEST(BoundingBoxTest, RayTestReportsEntryAndExitFaces)
{
    struct Case
    {
        const char* name;
        Vector3 origin;
        Vector3 direction;
        bool hit;
        Vector3 entry;
        int entryFace;
        Vector3 exit;
        int exitFace;
    };
    // The "from inside" case reports the entry behind the origin, while a ray pointing away from
    // the box misses. A ray lying in the x = 1 face counts as a hit, and a diagonal through the
    // edge enters through face 1. Direction (1, 2) from (-1, 0.5) reaches y = 2.5 at x = 0 and
    // misses.
    const Case cases[] = {
        {"along +x", {-1, 0.5f, 0.5f}, {1, 0, 0}, true, {0, 0.5f, 0.5f}, 1, {1, 0.5f, 0.5f}, 2},
        {"away along -x", {-1, 0.5f, 0.5f}, {-1, 0, 0}, false, {}, 0, {}, 0},
        {"along -y", {0.5f, 3, 0.5f}, {0, -1, 0}, true, {0.5f, 1, 0.5f}, 4, {0.5f, 0, 0.5f}, 3},
        {"along +z", {0.25f, 0.75f, -2}, {0, 0, 2}, true, {0.25f, 0.75f, 0}, 5, {0.25f, 0.75f, 1}, 6},
        {"outside in y, no y part", {0.5f, 2, 0.5f}, {1, 0, 0}, false, {}, 0, {}, 0},
        {"on the face, no x part", {1, 0.5f, -1}, {0, 0, 1}, true, {1, 0.5f, 0}, 5, {1, 0.5f, 1}, 6},
        {"from inside", {0.5f, 0.5f, 0.5f}, {1, 0, 0}, true, {0, 0.5f, 0.5f}, 1, {1, 0.5f, 0.5f}, 2},
        {"diagonal", {-1, -1, 0.5f}, {1, 1, 0}, true, {0, 0, 0.5f}, 1, {1, 1, 0.5f}, 2},
        {"misses a corner", {-1, 0.5f, 0.5f}, {1, 2, 0}, false, {}, 0, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The outputs start at 9 and -1, so every case, hit or miss, shows that they were written.
        Vector3 entry(9, 9, 9);
        Vector3 exit(9, 9, 9);
        int entryFace = -1;
        int exitFace = -1;
        bool hit = BoundingBox::IntersectRay(c.origin, c.direction, Vector3(0, 0, 0), Vector3(1, 1, 1), entry,
                                             entryFace, exit, exitFace);
        EXPECT_EQ(hit, c.hit);
        ExpectVector(entry, c.entry);
        ExpectVector(exit, c.exit);
        EXPECT_EQ(entryFace, c.entryFace);
        EXPECT_EQ(exitFace, c.exitFace);
    }
}

TEST(BoundingBoxTest, SegmentTestUsesTheBoxAndCountsHitsBeyondTheEnd)
{
    BoundingBox box = UnitBox();
    Vector3 entry;
    Vector3 exit;
    int entryFace = 0;
    int exitFace = 0;
    // The segment ends at x = -1, before the box, yet it still hits: the line past its end counts.
    EXPECT_TRUE(box.IntersectSegment(Vector3(-2, 0.5f, 0.5f), Vector3(-1, 0.5f, 0.5f), entry, entryFace, exit,
                                     exitFace));
    ExpectVector(entry, {0, 0.5f, 0.5f});
    ExpectVector(exit, {1, 0.5f, 0.5f});
    EXPECT_EQ(entryFace, BoundingBox::MinX);
    EXPECT_EQ(exitFace, BoundingBox::MaxX);

    // The box lies behind this segment's start, so it misses and both points are zeroed; this
    // overload reports no faces.
    EXPECT_FALSE(box.IntersectSegment(Vector3(2, 2, 2), Vector3(3, 3, 3), entry, exit));
    ExpectVector(entry, {0, 0, 0});
    ExpectVector(exit, {0, 0, 0});
}
