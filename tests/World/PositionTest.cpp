#include "World/TileLayer.h"

#include "ViewerRecorder.h"
#include "WorldFixtures.h"

#include <climits>

using namespace QZ::Gamebase;

namespace
{
constexpr int32_t Limit = JREngine::PositionLimit;

// The sections that objects within the limit can be filed in.
bool Reachable(const Point& section)
{
    const Point low = ObjectLayer::SectionOfPosition(Point(-Limit, -Limit));
    const Point high = ObjectLayer::SectionOfPosition(Point(Limit, Limit));
    return section.x >= low.x && section.x <= high.x && section.y >= low.y && section.y <= high.y;
}
}

// A level's object positions: within the limit an object is made, past it
// the record is refused with its log line; either way frames play.
TEST_F(EngineTest, LevelPositionsPastTheLimitAreRefused)
{
    struct Case
    {
        const char* what;
        int32_t value;
        bool accepted;
    };
    const Case cases[] = {
        {"zero", 0, true},
        {"minus one", -1, true},
        {"the limit", Limit, true},
        {"minus the limit", -Limit, true},
        {"one past the limit", Limit + 1, false},
        {"one past minus the limit", -Limit - 1, false},
        {"largest", INT32_MAX, false},
        {"smallest", INT32_MIN, false},
    };
    for (const Case& c : cases)
    {
        for (bool onY : {false, true})
        {
            const std::string what = std::string(c.what) + (onY ? " on y" : " on x");
            const Point at = onY ? Point(100, c.value) : Point(c.value, 100);
            const MapFile level = MakeLevel(
                10, 10,
                {Placed("Player", at.x, at.y, ObjectFlag::Spawner), Placed("Spawner", at.x, at.y, ObjectFlag::Spawner),
                 Placed("Near", 40, 40)});
            {
                LayeredMap map;
                map.SetObjectFactory(engine.Map().Factory());
                EXPECT_EQ(map.Load(level), c.accepted) << what;
                EXPECT_EQ(map.FindObject("Main", "Player") != nullptr, c.accepted) << what;
                EXPECT_TRUE(map.FindObject("Main", "Near")) << what;
            }
            ViewerRecorder viewer;
            factory.created.clear();
            Load(level);
            EXPECT_EQ(engine.Player() != nullptr, c.accepted) << what;
            EXPECT_EQ(viewer.ReceivedContaining("LayeredMap::Load: object Player refused at"), !c.accepted) << what;
            EXPECT_EQ(viewer.ReceivedContaining("LayeredMap::Load: object Spawner refused at"), !c.accepted) << what;
            // Near, and in reach: the two spawners and a copy of each.
            EXPECT_EQ(factory.created.size(), c.accepted ? 5u : 1u) << what;
            // The game moves the player it found, here a spawner: it is
            // re-filed as it goes.
            for (int frame = 0; frame < 5; ++frame)
            {
                engine.UpdateSections(nullptr, 0.05f);
                if (GameObject* player = engine.Player())
                    engine.MoveObject(player, 40.0f, -40.0f);
                engine.Update(nullptr, 0.05f);
            }
            EXPECT_LE(engine.MainLayer()->Sections().size(), 4u) << what;
            for (const auto& [section, list] : engine.MainLayer()->Sections())
                EXPECT_TRUE(Reachable(section)) << what;
        }
    }
}

// Objects placed past the limit by code are filed in the edge sections,
// never in sections that no position within the limit reaches.
TEST(PositionTest, FilingStaysInReachableSections)
{
    ObjectLayer layer;
    const Point positions[] = {Point(INT32_MAX, INT32_MIN), Point(INT32_MIN, INT32_MAX), Point(Limit + 1, 0),
                               Point(0, -Limit - 1), Point(Limit, -Limit)};
    for (const Point& position : positions)
    {
        auto* object = new LayerObject;
        object->position = position;
        object->flags = ObjectFlag::Spawner;
        layer.AddObject(object);
        // A spawner walked a long way is re-filed at its end only.
        layer.MoveObject(object, Point(position.x > 0 ? -3000 : 3000, 0));
    }
    for (const auto& [section, list] : layer.Sections())
        EXPECT_TRUE(Reachable(section)) << section.x << ", " << section.y;
    EXPECT_EQ(ObjectLayer::SectionOfPosition(Point(INT32_MAX, INT32_MIN)),
              ObjectLayer::SectionOfPosition(Point(Limit, -Limit)));
}

// The camera centres on an object anywhere in 32 bits without overflow.
TEST_F(EngineTest, CameraCentresOnExtremePositions)
{
    Load(MakeLevel(100, 100));
    GameObject* o = engine.SpawnObject("A", 0, 0);
    o->SetRect(Rect(0, 0, 16, 16));
    struct Case
    {
        Point position;
        Point target;
    };
    // Clamped into the main layer of 3200 by 3200 pixels.
    const Case cases[] = {
        {Point(INT32_MIN, INT32_MIN), Point(0, 0)},
        {Point(INT32_MAX, INT32_MAX), Point(3200 - 801, 3200 - 601)},
        {Point(INT32_MIN, INT32_MAX), Point(0, 3200 - 601)},
        {Point(1000, 1000), Point(600, 700)},
    };
    for (const Case& c : cases)
    {
        o->position = c.position;
        engine.CenterCamera(o);
        EXPECT_EQ(engine.CameraTarget(), c.target) << c.position.x << ", " << c.position.y;
        EXPECT_EQ(engine.Map().cameraPosition, c.target);
    }
}
