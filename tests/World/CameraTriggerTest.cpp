#include "World/TileLayer.h"

#include "WorldFixtures.h"

#include <utility>
#include <vector>

using namespace QZ::Gamebase;

namespace
{
MapFile LevelWithBounds(int32_t playerX, int32_t playerY, const MapCameraBounds& bounds)
{
    MapFile file = MakeLevel(100, 100, {Placed("Player", playerX, playerY)});
    file.records.emplace_back(bounds);
    return file;
}

// Records each trigger event with the object's trigger id during it.
struct TriggerLog
{
    bool OnTrigger(TriggerEvent& event)
    {
        seen.emplace_back(event.kind, event.object->triggerId);
        return true;
    }
    std::vector<std::pair<int32_t, int32_t>> seen;
};

// Area 3 at (0, 0) and area 5 at (32, 0), both 64 by 64 pixels, added in
// descending order.
void AddOverlappingAreas(LayeredMap& map)
{
    for (int32_t id : {5, 3})
    {
        TriggerArea area;
        area.id = id;
        area.rect = Rect(id == 3 ? 0 : 32, 0, 64, 64);
        map.AddTriggerArea(area);
    }
}
}

// The view of 800 by 600 clamped into the player's bounds, or into the main
// layer of 3200 by 3200 pixels when no bounds rectangle holds the player.
TEST_F(EngineTest, CameraClampsIntoBoundsOrTheMainLayer)
{
    struct Case
    {
        const char* what;
        Point player;
        MapCameraBounds bounds;
        Point target;
    };
    const Case cases[] = {
        // Narrower than the view: the right edge less the view's width less 1 wins.
        {"narrow bounds", Point(200, 300), {100, 0, 300, 2000, {}}, Point(400 - 800 - 1, 0)},
        {"wide bounds", Point(1900, 1900), {1100, 1100, 1000, 1000, {}}, Point(2100 - 801, 2100 - 601)},
        {"bounds of zero width", Point(3100, 100), {3000, 0, 0, 3200, {}}, Point(3200 - 800 - 1, 0)},
        {"no bounds hold the player", Point(100, 3100), {1000, 1000, 500, 500, {}}, Point(0, 3200 - 600 - 1)},
    };
    for (const Case& c : cases)
    {
        Load(LevelWithBounds(c.player.x, c.player.y, c.bounds));
        ASSERT_TRUE(engine.Player()) << c.what;
        EXPECT_EQ(engine.CameraTarget(), c.target) << c.what << ", on load";
        EXPECT_EQ(engine.CameraPosition(), c.target) << c.what << ", on load";
        engine.Update(nullptr, 0.05f);
        EXPECT_EQ(engine.CameraTarget(), c.target) << c.what << ", after a frame";
        EXPECT_EQ(engine.Map().cameraPosition, c.target) << c.what << ", after a frame";
    }
    Point p(200, 300);
    engine.ClampCamera(p, Rect(100, 0, 300, 2000));
    EXPECT_EQ(p, Point(-401, 300));
}

// Enter, inside and leave for one object over the two overlapping areas.
TEST(TriggerTest, EnterInsideAndLeave)
{
    LayeredMap map;
    TriggerLog log;
    TriggerHandler handler;
    handler.Bind<&TriggerLog::OnTrigger>(&log);
    map.SetTriggerHandler(handler);
    AddOverlappingAreas(map);
    GameObject object;
    object.SetRect(Rect(0, 0, 16, 16));
    using Seen = std::vector<std::pair<int32_t, int32_t>>;
    struct Step
    {
        const char* what;
        Point position;
        bool answer;
        Seen seen;
        int32_t idAfter;
    };
    const Step steps[] = {
        {"outside", Point(200, 10), false, {}, -1},
        {"in both: the lower id wins", Point(40, 10), true, {{TriggerKind::Enter, 3}}, 3},
        {"still in 3", Point(10, 10), true, {{TriggerKind::Inside, 3}}, 3},
        {"touching 3, inside 5: leave then enter in one call", Point(64, 10), true,
         {{TriggerKind::Leave, 3}, {TriggerKind::Enter, 5}}, 5},
        {"back over 3 but still in 5", Point(40, 10), true, {{TriggerKind::Inside, 5}}, 5},
        {"touching 5 only", Point(96, 10), false, {{TriggerKind::Leave, 5}}, -1},
        {"outside again", Point(200, 10), false, {}, -1},
    };
    for (const Step& step : steps)
    {
        log.seen.clear();
        object.position = step.position;
        EXPECT_EQ(map.CheckTriggers(&object), step.answer) << step.what;
        EXPECT_EQ(log.seen, step.seen) << step.what;
        EXPECT_EQ(object.triggerId, step.idAfter) << step.what;
    }
    // An area that is gone counts as empty: the object leaves it.
    object.position = Point(10, 10);
    map.CheckTriggers(&object);
    map.TriggerAreas().erase(3);
    log.seen.clear();
    EXPECT_FALSE(map.CheckTriggers(&object));
    EXPECT_EQ(log.seen, (Seen{{TriggerKind::Leave, 3}}));
}

namespace
{
// Deletes the object it hears of on leave; records every event.
struct DeletingOnLeave
{
    bool OnTrigger(TriggerEvent& event)
    {
        seen.push_back(event.kind);
        if (event.kind == TriggerKind::Leave)
            engine->DeleteObject(event.object->AsGameObject());
        return true;
    }
    JREngine* engine = nullptr;
    std::vector<int32_t> seen;
};
}

// Called outside any walk, as an actor of the game may: the object that the
// leave handler deleted is neither entered into the overlapping area nor
// written to.
TEST_F(EngineTest, AnObjectDeletedOnLeaveIsLeftAlone)
{
    Load(MakeLevel(10, 10));
    DeletingOnLeave log;
    log.engine = &engine;
    TriggerHandler handler;
    handler.Bind<&DeletingOnLeave::OnTrigger>(&log);
    engine.SetTriggerHandler(handler);
    AddOverlappingAreas(engine.Map());
    GameObject* object = engine.SpawnObject("A", 10, 10);
    ASSERT_TRUE(object);
    EXPECT_TRUE(engine.Map().CheckTriggers(object));
    object->position = Point(64, 10);
    EXPECT_FALSE(engine.Map().CheckTriggers(object));
    EXPECT_EQ(log.seen, (std::vector<int32_t>{TriggerKind::Enter, TriggerKind::Leave}));
    EXPECT_TRUE(CountingObject::Live().empty());
}
