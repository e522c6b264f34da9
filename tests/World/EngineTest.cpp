#include "World/TileLayer.h"

#include "ViewerRecorder.h"
#include "WorldFixtures.h"

#include <cmath>
#include <limits>

using namespace QZ::Gamebase;

namespace
{
// Records events and can delete or spawn while the engine walks.
struct Recorder
{
    void OnEvent(GameObject* object, ObjectEvent& event)
    {
        events.emplace_back(object, event.kind);
        if (spawnOnEvent)
            engine->SpawnObject("Spawned", 0, 0);
        if (deleteOnEvent)
            engine->DeleteObject(deleteOnEvent);
    }
    JREngine* engine = nullptr;
    bool spawnOnEvent = false;
    GameObject* deleteOnEvent = nullptr;
    std::vector<std::pair<GameObject*, int32_t>> events;
};
}

TEST_F(EngineTest, DeletionRemovesFromEverythingOnce)
{
    Load(MakeLevel(40, 40, {Placed("A", 100, 100), Placed("B", 120, 100)}));
    engine.ActivateAllSections(true);
    ASSERT_EQ(engine.Objects().Size(), 2u);
    GameObject* a = *engine.Objects().begin();
    Recorder recorder;
    recorder.engine = &engine;
    ObjectEventHandler handler;
    handler.Bind<&Recorder::OnEvent>(&recorder);
    engine.RegisterEventHandler(a, ObjectEventKind::AboutToBeDeleted, handler);
    // Re-filed into a section list while active, and queued for a warp.
    engine.SetObjectPosition(a, Point(700, 100));
    engine.ApplyPendingMoves();
    ASSERT_TRUE(engine.MainLayer()->IsFiled(a));
    ExtraData warp;
    warp.id = 9;
    warp.type = ExtraData::Warp;
    warp.text = "elsewhere.dat";
    engine.HandleExtraData(warp, a, false);
    ASSERT_EQ(engine.WarpQueue().size(), 1u);
    a->removeFlag = true;
    engine.UpdateSections(nullptr, 0.05f);
    EXPECT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(engine.Objects().Size(), 1u);
    EXPECT_TRUE(engine.WarpQueue().empty());
    EXPECT_EQ(CountingObject::Live().size(), 1u);
}

TEST_F(EngineTest, SpawningAndDeletingDuringWalks)
{
    Load(MakeLevel(40, 40, {Placed("A", 100, 100), Placed("B", 300, 100)}));
    Recorder recorder;
    recorder.engine = &engine;
    recorder.spawnOnEvent = true;
    ObjectEventHandler handler;
    handler.Bind<&Recorder::OnEvent>(&recorder);
    // Each activation spawns; the walk of the section goes on.
    for (int i = 0; i < 2; ++i)
    {
        LayerObject* object = engine.Map().FindObject("Main", i ? "B" : "A");
        engine.RegisterEventHandler(object->AsGameObject(), ObjectEventKind::Activated, handler);
    }
    engine.ActivateAllSections(true);
    EXPECT_EQ(engine.Objects().Size(), 4u);
    // A handler that deletes the next object while the update walk runs.
    GameObject* first = *engine.Objects().begin();
    auto it = engine.Objects().begin();
    ++it;
    recorder.spawnOnEvent = false;
    recorder.deleteOnEvent = *it;
    engine.RegisterEventHandler(first, ObjectEventKind::Moved, handler);
    first->remainderX = 0;
    engine.SetCollisionFilter(CollisionFilter());
    engine.MoveObjectUnchecked(first, 5, 0);
    EXPECT_EQ(engine.Objects().Size(), 3u);
    engine.Update(nullptr, 0.05f);
    engine.UpdateSections(nullptr, 0.05f);
}

TEST_F(EngineTest, SpawnerCopiesAreDeletedOnDeactivation)
{
    Load(MakeLevel(80, 10, {Placed("Player", 100, 100), Placed("Spawner", 200, 100, ObjectFlag::Spawner)}));
    ASSERT_TRUE(engine.Player());
    ASSERT_EQ(engine.Objects().Size(), 2u) << "player and the spawner's copy";
    EXPECT_EQ(factory.created.size(), 3u);
    GameObject* copy = *std::next(engine.Objects().begin());
    LayerObject* spawner = engine.Map().FindObject("Main", "Spawner");
    ASSERT_EQ(copy->spawner, spawner);
    Recorder recorder;
    ObjectEventHandler handler;
    handler.Bind<&Recorder::OnEvent>(&recorder);
    engine.RegisterEventHandler(copy, ObjectEventKind::Deactivated, handler);
    engine.RegisterEventHandler(copy, ObjectEventKind::AboutToBeDeleted, handler);
    engine.DeactivateObject(copy);
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].second, ObjectEventKind::Deactivated);
    EXPECT_EQ(recorder.events[1].second, ObjectEventKind::AboutToBeDeleted);
    EXPECT_EQ(CountingObject::Live().size(), 2u);
    EXPECT_EQ(spawner->flags & ObjectFlag::CopyAlive, 0u);
    // The player walks away and back: the section makes a new copy.
    engine.SetObjectPosition(engine.Player(), Point(2400, 100));
    engine.UpdateSections(nullptr, 0.05f);
    EXPECT_EQ(engine.ActiveSections().size(), 9u);
    EXPECT_FALSE(engine.ActiveSections().count(Point(0, 0)));
    engine.SetObjectPosition(engine.Player(), Point(100, 100));
    engine.UpdateSections(nullptr, 0.05f);
    EXPECT_EQ(factory.created.size(), 4u);
    EXPECT_NE(spawner->flags & ObjectFlag::CopyAlive, 0u);
}

TEST_F(EngineTest, MovesStopAtTilesAndIgnoreNonFinite)
{
    std::vector<uint16_t> cells(100, 0xFFFF);
    cells[2 + 1 * 10] = 1;
    Load(MakeLevel(10, 10, {}, cells));
    engine.SetTileFlags({0, TileFlag::BlocksRight});
    GameObject* o = engine.SpawnObject("Mover", 48, 32);
    o->SetRect(Rect(0, 0, 16, 16));
    EXPECT_EQ(engine.MoveObject(o, 1.5f, 0), BlockedSide::Right);
    EXPECT_EQ(o->position.x, 48);
    EXPECT_EQ(o->remainderX, 0);
    o->position.x = 44;
    EXPECT_EQ(engine.MoveObject(o, 1, 0), 0u) << "60 is no tile boundary";
    EXPECT_EQ(o->position.x, 45);
    o->remainderX = 0;
    EXPECT_EQ(engine.MoveObject(o, -0.3f, 0), 0u);
    EXPECT_EQ(o->position.x, 44);
    EXPECT_FLOAT_EQ(o->remainderX, 0.7f);

    ViewerRecorder viewer;
    const float inf = std::numeric_limits<float>::infinity();
    for (float d : {inf, -inf, std::numeric_limits<float>::quiet_NaN()})
    {
        EXPECT_EQ(engine.MoveObject(o, d, 0), 0u);
        EXPECT_EQ(engine.MoveObjectUnchecked(o, 0, d), 0u);
    }
    EXPECT_EQ(o->position, Point(44, 32));
    EXPECT_TRUE(viewer.ReceivedContaining("ignored"));
    engine.MoveObject(o, 0, 1e6f);
    EXPECT_EQ(o->position.y, 32 + 1000000);
    engine.MoveObjectUnchecked(o, 0, 1e30f);
    EXPECT_EQ(o->position.y, JREngine::PositionLimit);
    o->position = Point(0, 0);
    o->remainderY = 0;
    engine.MoveObjectUnchecked(o, 0, -2.5f);
    EXPECT_EQ(o->position.y, -3);
    EXPECT_FLOAT_EQ(o->remainderY, 0.5f);
}

TEST_F(EngineTest, RiderCyclesEnd)
{
    Load(MakeLevel(10, 10));
    GameObject* a = engine.SpawnObject("A", 50, 50);
    GameObject* b = engine.SpawnObject("B", 50, 50);
    a->riders.push_back(b);
    b->riders.push_back(a);
    engine.MoveObjectPixels(a, 3, 0);
    EXPECT_EQ(a->position.x, 53);
    EXPECT_EQ(b->position.x, 53);
}

TEST_F(EngineTest, CameraMeasuresLongDistances)
{
    Load(MakeLevel(10, 10));
    engine.SetCameraTarget(Point(100000, 0));
    engine.UpdateCamera();
    EXPECT_EQ(engine.CameraPosition(), Point(15, 0));
    engine.SetCameraTarget(Point(115, -100));
    engine.UpdateCamera();
    EXPECT_EQ(engine.CameraPosition(), Point(25, -10));
    engine.SetCameraPosition(Point(0, 0));
    engine.SetCameraTarget(Point(9, 12));
    engine.UpdateCamera();
    EXPECT_EQ(engine.CameraPosition(), Point(9, 12)) << "15 snaps";
}

TEST_F(EngineTest, WarpsInPlaceAndQueued)
{
    Load(MakeLevel(10, 10));
    GameObject* o = engine.SpawnObject("A", 0, 0);
    ExtraData warp;
    warp.type = ExtraData::Warp;
    warp.tileX = 3;
    warp.tileY = 4;
    engine.HandleExtraData(warp, o, false);
    EXPECT_EQ(o->position, Point(112, 159));
    ViewerRecorder viewer;
    engine.HandleExtraData(warp, nullptr, true);
    EXPECT_TRUE(viewer.ReceivedContaining("JREngine::HandleExtraData: Warp without object"));
    // A queued warp to another map is dropped by a reload.
    warp.text = "\\world_other.dat";
    engine.HandleExtraData(warp, o, false);
    EXPECT_EQ(engine.WarpQueue().size(), 1u);
    Load(MakeLevel(10, 10));
    EXPECT_TRUE(engine.WarpQueue().empty());
    warp.text = "..\\secret.dat";
    engine.HandleExtraData(warp, engine.SpawnObject("A", 0, 0), true);
    EXPECT_TRUE(viewer.ReceivedContaining("refused"));
}

TEST_F(EngineTest, WarpToAnotherMapCreatesThePlayer)
{
    WriteFile("world_other.dat", MakeLevel(10, 10).ToBytes());
    Load(MakeLevel(10, 10));
    ExtraData warp;
    warp.type = ExtraData::Warp;
    warp.tileX = 3;
    warp.tileY = 4;
    warp.text = "/world_other.dat";
    engine.HandleExtraData(warp, engine.SpawnObject("A", 0, 0), true);
    LayerObject* player = engine.Map().FindObject("Main", "Player");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->position, Point(112, 159));
}

TEST_F(EngineTest, WithoutMainLayerMovesAnswerZero)
{
    Load(MapFile());
    GameObject* o = engine.SpawnObject("A", 5, 5);
    EXPECT_EQ(engine.MoveObject(o, 10, 10), 0u);
    EXPECT_EQ(o->position, Point(5, 5));
    EXPECT_EQ(engine.TileFlags(3), 0u);
    EXPECT_EQ(engine.MainLayer(), nullptr);
}
