/*
 * Tests tile grids, object layers, object lists and game objects. They cover reads and writes
 * outside a grid and horizontal wrapping, resizing that keeps overlapping cells, and section
 * numbers for negative positions. They also check that an object is filed once however often it is
 * added, that a list stays walkable while it is changed, and that a rectangle is placed relative
 * to an object's position.
 */
#include "World/GameObject.h"
#include "World/ObjectLayer.h"
#include "World/ObjectList.h"
#include "World/TileLayer.h"

#include <gtest/gtest.h>

using namespace QZ::Gamebase;

TEST(TileLayer2DTest, FieldsWrapAndBounds)
{
    TileLayer2D<uint16_t> grid;
    ASSERT_TRUE(grid.Init(10, 10));
    // Column 9 is the last of ten, so with wrapping on it can later be reached from x = -1.
    grid.SetField(9, 0, 7);
    EXPECT_EQ(grid.Field(-1, 0), 0) << "outside reads the default";
    // x = 10 is one past the last column; without wrapping the write is dropped and cell (0, 0)
    // keeps 0.
    grid.SetField(10, 0, 5);
    EXPECT_EQ(grid.Field(0, 0), 0) << "outside writes are ignored";
    grid.wrapX = true;
    EXPECT_EQ(grid.Field(-1, 0), 7);
    // -1 - 10^13 differs from -1 by a multiple of 10, so it folds to column 9 just as -1 does.
    EXPECT_EQ(grid.Field(-1 - 10 * int64_t(1e12), 0), 7) << "wrapping uses a modulo";
    // With wrapX set, x = 10 folds to column 0, so this write lands where the one before did not.
    grid.SetField(10, 0, 5);
    EXPECT_EQ(grid.Field(0, 0), 5);
    // Field returns a writable reference that also wraps, so (-1, 5) is the cell (9, 5).
    grid.Field(-1, 5) = 3;
    EXPECT_EQ(grid.Field(9, 5), 3);
}

TEST(TileLayer2DTest, ResizeKeepsTheOverlapAndRefusesBadSizes)
{
    TileLayer2D<uint16_t> grid;
    grid.Init(10, 10);
    // Each cell holds x + 10 * y, so a value read after resizing tells which old cell it came
    // from.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            grid.SetField(x, y, uint16_t(x + 10 * y));
    grid.Resize(20, 5);
    EXPECT_EQ(grid.GridWidth(), 20);
    // The 10x5 overlap survives: (9, 4) still holds 9 + 10 * 4 = 49, and columns 10 to 19 start
    // empty.
    EXPECT_EQ(grid.Field(9, 4), 49);
    EXPECT_EQ(grid.Field(15, 2), 0);
    // Each size here must be refused: Resize leaves the grid at width 20, and Init on a fresh grid
    // returns false.
    for (auto [w, h] : {std::pair{0, 5}, {-1, 5}, {5, 0}, {1 << 13, 1 << 12}, {INT32_MAX, INT32_MAX}})
    {
        grid.Resize(w, h);
        EXPECT_EQ(grid.GridWidth(), 20) << w << "x" << h;
        EXPECT_FALSE(TileLayer2D<uint16_t>().Init(w, h)) << w << "x" << h;
    }
}

TEST(ObjectLayerTest, SectionsOfNegativePositions)
{
    // Sections are 640 pixels wide, so 639 and 640 fall in sections 0 and 1. On the negative side,
    // -639 stays in -1 while -640 is already in -2.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {639, 0}, {640, 1}, {-1, -1}, {-639, -1}, {-640, -2}, {-641, -2}};
    for (auto [x, section] : cases)
        EXPECT_EQ(ObjectLayer::SectionOfPosition(Point(x, 0)).x, section) << x;
}

TEST(ObjectLayerTest, AnObjectIsFiledOnceAndSpawnersFollowMoves)
{
    ObjectLayer layer;
    auto* object = new LayerObject;
    layer.AddObject(object);
    // The object is added three times in all, yet section (0, 0) must hold it only once.
    layer.AddObject(object);
    layer.AddObjectFront(object);
    EXPECT_EQ(layer.SectionList(Point(0, 0))->Size(), 1u);
    object->flags = 1;
    // x = 700 lies in section 1, so the move must take the object out of section 0 and file it
    // there.
    layer.MoveObject(object, Point(700, 0));
    EXPECT_TRUE(layer.SectionList(Point(0, 0))->Empty());
    EXPECT_TRUE(layer.SectionList(Point(1, 0))->Contains(object));
    EXPECT_EQ(layer.FindObject(""), object);
}

TEST(ObjectListTest, WalksSurviveInsertionAndRemoval)
{
    ObjectList<LayerObject> list;
    LayerObject a, b, c, d, e;
    list.PushBack(&a);
    list.PushBack(&b);
    list.PushBack(&c);
    std::vector<LayerObject*> seen;
    {
        // The Walk guard is held across the loop; within it, removals and insertions must not
        // break the iteration.
        ObjectList<LayerObject>::Walk walk(list);
        for (LayerObject* object : list)
        {
            seen.push_back(object);
            if (object == &a)
            {
                // After visiting a, the walk skips the removed b, visits c, and reaches e at the
                // back. It never sees d, which went in front of its position.
                list.Remove(&a);
                list.Remove(&b);
                list.PushFront(&d);
                list.PushBack(&e);
            }
        }
    }
    EXPECT_EQ(seen, (std::vector<LayerObject*>{&a, &c, &e}));
    EXPECT_EQ(std::vector<LayerObject*>(list.begin(), list.end()), (std::vector<LayerObject*>{&d, &c, &e}));
    // c is already in the list, so a second PushBack is refused.
    EXPECT_FALSE(list.PushBack(&c));
}

TEST(GameObjectTest, RectsAndDefaultReactions)
{
    GameObject object;
    object.position = Point(100, 50);
    // The rectangle is relative to the position: 100 - 8 = 92 and 50 - 16 = 34.
    object.SetRect(Rect(-8, -16, 16, 16));
    EXPECT_EQ(object.GetRect(), Rect(92, 34, 16, 16));
    LayerObject plain;
    plain.position = Point(5, 5);
    // A plain LayerObject reports an empty rectangle whatever its position, and it is not a
    // GameObject.
    EXPECT_EQ(plain.GetRect(), Rect());
    EXPECT_EQ(plain.AsGameObject(), nullptr);
}
