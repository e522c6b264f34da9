/*
 * Exercises the engine's object life cycle, moves, camera and warps on small levels built by the
 * fixture. It checks that deleting, deactivating or spawning objects from inside event handlers,
 * collision hooks and update walks leaves everything consistent: the active list, the layer's
 * filing, the warp queue and the count of live objects. The Recorder and Acting helpers are bound
 * to engine hooks. They log the event kinds they receive and run an action on one chosen object
 * while the engine is walking. Each test first loads a level, then activates sections or spawns
 * objects, registers handlers, drives the engine and asserts on its state.
 */
#include "Util/AppPath.h"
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
    // The event is recorded before any spawn or delete. The record is therefore complete even when
    // the action changes the engine in the middle of its walk.
    void OnEvent(GameObject* object, ObjectEvent& event)
    {
        events.emplace_back(object, event.kind);
        if (spawnOnEvent)
            engine->SpawnObject("Spawned", 0, 0);
        if (deleteOnEvent)
            engine->DeleteObject(deleteOnEvent);
    }
    // Must be set before spawnOnEvent or deleteOnEvent is used, because both branches call through
    // it.
    JREngine* engine = nullptr;
    bool spawnOnEvent = false;
    GameObject* deleteOnEvent = nullptr;
    // Pairs of object and event kind, in the order the engine delivered them.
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
    // Only AboutToBeDeleted is registered. The single event expected later shows that the deletion
    // ran exactly once, even though the object sits in several lists.
    engine.RegisterEventHandler(a, ObjectEventKind::AboutToBeDeleted, handler);
    // Re-filed into a section list while active, and queued for a warp.
    engine.SetObjectPosition(a, Point(700, 100));
    // The new position takes effect only when pending moves are applied, so the filing check comes
    // after this call.
    engine.ApplyPendingMoves();
    ASSERT_TRUE(engine.MainLayer()->IsFiled(a));
    ExtraData warp;
    warp.id = 9;
    warp.type = ExtraData::Warp;
    warp.text = "elsewhere.dat";
    // A warp whose text names a file is queued rather than done at once: the queue grows to one
    // entry.
    engine.HandleExtraData(warp, a, false);
    ASSERT_EQ(engine.WarpQueue().size(), 1u);
    // The flag alone deletes nothing; the section update performs the removal. Afterwards there is
    // one event, one listed object, an empty warp queue and one live counting object.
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
    // Two placed objects plus one spawn from each of their two Activated events gives 4.
    EXPECT_EQ(engine.Objects().Size(), 4u);
    // A handler that deletes the next object while the update walk runs.
    GameObject* first = *engine.Objects().begin();
    auto it = engine.Objects().begin();
    ++it;
    recorder.spawnOnEvent = false;
    // The Moved handler on the first object will delete the second listed object, which is the
    // next one in the walk.
    recorder.deleteOnEvent = *it;
    engine.RegisterEventHandler(first, ObjectEventKind::Moved, handler);
    first->remainderX = 0;
    engine.SetCollisionFilter(CollisionFilter());
    engine.MoveObjectUnchecked(first, 5, 0);
    // The unchecked move raises Moved on the first object, whose handler deletes the second: 4
    // becomes 3.
    EXPECT_EQ(engine.Objects().Size(), 3u);
    // No expectations follow; both walks only have to get through a list that has just lost an
    // entry.
    engine.Update(nullptr, 0.05f);
    engine.UpdateSections(nullptr, 0.05f);
}

TEST_F(EngineTest, SpawnerCopiesAreDeletedOnDeactivation)
{
    Load(MakeLevel(80, 10, {Placed("Player", 100, 100), Placed("Spawner", 200, 100, ObjectFlag::Spawner)}));
    ASSERT_TRUE(engine.Player());
    // The factory has made three objects, but only two are active. The spawner itself is therefore
    // not in the active list; its copy is.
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
    // Deactivating a spawner's copy raises Deactivated and then AboutToBeDeleted. It destroys the
    // copy, leaving two live objects, and clears CopyAlive on the spawner.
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
    // Coming back reactivates the section. The spawner makes a fourth object and CopyAlive is set
    // again.
    engine.UpdateSections(nullptr, 0.05f);
    EXPECT_EQ(factory.created.size(), 4u);
    EXPECT_NE(spawner->flags & ObjectFlag::CopyAlive, 0u);
}

TEST_F(EngineTest, MovesStopAtTilesAndIgnoreNonFinite)
{
    std::vector<uint16_t> cells(100, 0xFFFF);
    // Index 2 + 1 * 10 = 12 puts value 1 at column 2, row 1; every other cell holds 0xFFFF.
    cells[2 + 1 * 10] = 1;
    Load(MakeLevel(10, 10, {}, cells));
    // The flags are listed per tile value, so BlocksRight goes with the one cell of value 1.
    engine.SetTileFlags({0, TileFlag::BlocksRight});
    GameObject* o = engine.SpawnObject("Mover", 48, 32);
    o->SetRect(Rect(0, 0, 16, 16));
    // The 16-wide rect at x = 48 has its right edge at 64, against the blocking tile. The move is
    // stopped, x stays 48 and the remainder is cleared.
    EXPECT_EQ(engine.MoveObject(o, 1.5f, 0), BlockedSide::Right);
    EXPECT_EQ(o->position.x, 48);
    EXPECT_EQ(o->remainderX, 0);
    o->position.x = 44;
    // From 44 the right edge is at 60, so the step of 1 goes through to 45.
    EXPECT_EQ(engine.MoveObject(o, 1, 0), 0u) << "60 is no tile boundary";
    EXPECT_EQ(o->position.x, 45);
    o->remainderX = 0;
    // 45 - 0.3 = 44.7 is stored as position 44 plus a positive remainder of 0.7. The position is
    // floored and the fraction is kept.
    EXPECT_EQ(engine.MoveObject(o, -0.3f, 0), 0u);
    EXPECT_EQ(o->position.x, 44);
    EXPECT_FLOAT_EQ(o->remainderX, 0.7f);

    ViewerRecorder viewer;
    const float inf = std::numeric_limits<float>::infinity();
    // Infinities and NaN are rejected by both move functions. They return 0, leave the position at
    // (44, 32) and log a line containing "ignored".
    for (float d : {inf, -inf, std::numeric_limits<float>::quiet_NaN()})
    {
        EXPECT_EQ(engine.MoveObject(o, d, 0), 0u);
        EXPECT_EQ(engine.MoveObjectUnchecked(o, 0, d), 0u);
    }
    EXPECT_EQ(o->position, Point(44, 32));
    EXPECT_TRUE(viewer.ReceivedContaining("ignored"));
    // A large finite move is applied in full. A huge one is clamped to PositionLimit instead of
    // overflowing.
    engine.MoveObject(o, 0, 1e6f);
    EXPECT_EQ(o->position.y, 32 + 1000000);
    engine.MoveObjectUnchecked(o, 0, 1e30f);
    EXPECT_EQ(o->position.y, JREngine::PositionLimit);
    o->position = Point(0, 0);
    o->remainderY = 0;
    // 0 - 2.5 floors to -3, with a remainder of 0.5, matching the positive case above.
    engine.MoveObjectUnchecked(o, 0, -2.5f);
    EXPECT_EQ(o->position.y, -3);
    EXPECT_FLOAT_EQ(o->remainderY, 0.5f);
}

TEST_F(EngineTest, RiderCyclesEnd)
{
    Load(MakeLevel(10, 10));
    GameObject* a = engine.SpawnObject("A", 50, 50);
    GameObject* b = engine.SpawnObject("B", 50, 50);
    // Each object rides the other. The move must end after moving each one once by 3, rather than
    // going round the cycle forever.
    a->riders.push_back(b);
    b->riders.push_back(a);
    engine.MoveObjectPixels(a, 3, 0);
    EXPECT_EQ(a->position.x, 53);
    EXPECT_EQ(b->position.x, 53);
}

TEST_F(EngineTest, CameraMeasuresLongDistances)
{
    Load(MakeLevel(10, 10));
    // 100000 squared exceeds a 32-bit int, yet the step comes out as 15 along the direction to the
    // target.
    engine.SetCameraTarget(Point(100000, 0));
    engine.UpdateCamera();
    EXPECT_EQ(engine.CameraPosition(), Point(15, 0));
    // From (15, 0) the offset is (100, -100), about 141 long. A step of 15 along it is about 10.6
    // per axis, and is checked as (10, -10).
    engine.SetCameraTarget(Point(115, -100));
    engine.UpdateCamera();
    EXPECT_EQ(engine.CameraPosition(), Point(25, -10));
    engine.SetCameraPosition(Point(0, 0));
    // (9, 12) is exactly 15 away, one full step, so the camera lands on the target.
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
    // With no text the warp is done in place at once, moving the object to the checked point for
    // tile (3, 4).
    engine.HandleExtraData(warp, o, false);
    EXPECT_EQ(o->position, Point(112, 159));
    ViewerRecorder viewer;
    // A null object only logs the quoted message.
    engine.HandleExtraData(warp, nullptr, true);
    EXPECT_TRUE(viewer.ReceivedContaining("JREngine::HandleExtraData: Warp without object"));
    // A queued warp to another map is dropped by a reload.
    warp.text = "\\world_other.dat";
    engine.HandleExtraData(warp, o, false);
    EXPECT_EQ(engine.WarpQueue().size(), 1u);
    Load(MakeLevel(10, 10));
    EXPECT_TRUE(engine.WarpQueue().empty());
    // A path that climbs out with ".." is refused with a log line.
    warp.text = "..\\secret.dat";
    engine.HandleExtraData(warp, engine.SpawnObject("A", 0, 0), true);
    EXPECT_TRUE(viewer.ReceivedContaining("refused"));
}

TEST_F(EngineTest, WarpToAnotherMapCreatesThePlayer)
{
    // The target file is written first so the warp can load it. The new map's Player ends at the
    // same point as an in-place warp to tile (3, 4).
    WriteFile(AppPathString("world_other.dat"), MakeLevel(10, 10).ToBytes());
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
    // An empty MapFile has no main layer. Moves then return 0 without moving, and TileFlags
    // answers 0.
    Load(MapFile());
    GameObject* o = engine.SpawnObject("A", 5, 5);
    EXPECT_EQ(engine.MoveObject(o, 10, 10), 0u);
    EXPECT_EQ(o->position, Point(5, 5));
    EXPECT_EQ(engine.TileFlags(3), 0u);
    EXPECT_EQ(engine.MainLayer(), nullptr);
}

namespace
{
// Unchecked downcast, used to reach the onUpdate and onEvent hooks of the fixture's objects.
CountingObject* Counting(GameObject* object)
{
    return static_cast<CountingObject*>(object);
}

// Copies the active objects in iteration order, so order can be compared and the list held while
// the engine changes.
std::vector<GameObject*> Listed(const JREngine::ActiveObjects& objects)
{
    return std::vector<GameObject*>(objects.begin(), objects.end());
}

// Hooks that run an action on the object they are asked about.
struct Acting
{
    bool Filter(GameObject* a, GameObject*, int32_t)
    {
        Act(a);
        return true;
    }
    uint32_t Response(GameObject* a, GameObject*, int32_t)
    {
        Act(a);
        return 0;
    }
    // Always blocks the tile move after acting, so the move is stopped at that tile as well.
    bool Tile(TileMoveEvent& event)
    {
        Act(event.object);
        event.result = TileMoveResult::Blocks;
        return true;
    }
    void Event(GameObject* object, ObjectEvent& event)
    {
        kinds.push_back(event.kind);
        Act(object);
    }
    // Acts only when an action is set and the object is the target. An Acting with no target never
    // acts.
    void Act(GameObject* object)
    {
        if (action && object == target)
            action(object);
    }
    std::function<void(GameObject*)> action;
    GameObject* target = nullptr;
    std::vector<int32_t> kinds;
};
}

TEST_F(EngineTest, AnUpdateMayDeleteOrDeactivateTheNextObject)
{
    // The same level runs twice: once deleting and once deactivating the second object from the
    // first object's update.
    for (const bool deleting : {true, false})
    {
        Load(MakeLevel(20, 20, {Placed("A", 100, 100), Placed("B", 120, 100), Placed("C", 140, 100)}));
        engine.ActivateAllSections(true);
        const std::vector<GameObject*> objects = Listed(engine.Objects());
        ASSERT_EQ(objects.size(), 3u);
        std::vector<GameObject*> updated;
        for (GameObject* object : objects)
            Counting(object)->onUpdate = [&updated, object](JREngine&) { updated.push_back(object); };
        Counting(objects[0])->onUpdate = [&](JREngine&) {
            updated.push_back(objects[0]);
            if (deleting)
                engine.DeleteObject(objects[1]);
            else
                engine.DeactivateObject(objects[1]);
        };
        engine.Update(nullptr, 0.05f);
        // Either way the second object is skipped in the same walk while the third still updates.
        // Only deletion destroys it; deactivation keeps it filed in the layer.
        EXPECT_EQ(updated, (std::vector<GameObject*>{objects[0], objects[2]})) << deleting;
        EXPECT_EQ(Listed(engine.Objects()), (std::vector<GameObject*>{objects[0], objects[2]}));
        EXPECT_EQ(CountingObject::Live().size(), deleting ? 2u : 3u);
        if (!deleting)
        {
            EXPECT_TRUE(engine.MainLayer()->IsFiled(objects[1])) << "an inactive object stays the layer's";
        }
    }
}

TEST_F(EngineTest, AnObjectDeactivatedOnItsActivationStaysInItsSection)
{
    Load(MakeLevel(20, 20, {Placed("A", 100, 100)}));
    GameObject* a = engine.Map().FindObject("Main", "A")->AsGameObject();
    Acting acting;
    acting.target = a;
    // Deactivating inside the Activated event must leave the object inactive but still filed.
    // Activating again without the action lists it.
    acting.action = [this](GameObject* object) { engine.DeactivateObject(object); };
    ObjectEventHandler handler;
    handler.Bind<&Acting::Event>(&acting);
    engine.RegisterEventHandler(a, ObjectEventKind::Activated, handler);
    engine.RegisterEventHandler(a, ObjectEventKind::Deactivated, handler);
    engine.ActivateAllSections(true);
    EXPECT_EQ(acting.kinds, (std::vector<int32_t>{ObjectEventKind::Activated, ObjectEventKind::Deactivated}));
    EXPECT_TRUE(engine.Objects().Empty());
    EXPECT_TRUE(engine.MainLayer()->IsFiled(a));
    acting.action = nullptr;
    engine.ActivateAllSections(true);
    EXPECT_EQ(Listed(engine.Objects()), std::vector<GameObject*>{a});
}

TEST_F(EngineTest, AnEventElevenHandlerMayDeleteTheCopy)
{
    Load(MakeLevel(80, 10, {Placed("Player", 100, 100), Placed("Spawner", 200, 100, ObjectFlag::Spawner)}));
    ASSERT_EQ(engine.Objects().Size(), 2u);
    GameObject* copy = *std::next(engine.Objects().begin());
    LayerObject* spawner = engine.Map().FindObject("Main", "Spawner");
    Acting acting;
    acting.target = copy;
    // Deleting inside the copy's Deactivated event still yields exactly one AboutToBeDeleted,
    // destroys the copy and clears CopyAlive.
    acting.action = [this](GameObject* object) { engine.DeleteObject(object); };
    ObjectEventHandler handler;
    handler.Bind<&Acting::Event>(&acting);
    engine.RegisterEventHandler(copy, ObjectEventKind::Deactivated, handler);
    engine.RegisterEventHandler(copy, ObjectEventKind::AboutToBeDeleted, handler);
    engine.DeactivateObject(copy);
    EXPECT_EQ(acting.kinds, (std::vector<int32_t>{ObjectEventKind::Deactivated, ObjectEventKind::AboutToBeDeleted}));
    EXPECT_EQ(CountingObject::Live().size(), 2u);
    EXPECT_EQ(spawner->flags & ObjectFlag::CopyAlive, 0u);
}

// A move called outside every walk, as the game moves its raptor, whose
// collision filter, collision handler, tile hook or standing test deletes
// the moving object: the move ends there.
TEST_F(EngineTest, AMoveEndsWhenItsCallbacksDeleteTheObject)
{
    enum Hook { Filter, Response, Tile, Standing };
    enum Move { Checked, Pixels, Shift };
    struct Case
    {
        Hook hook;
        Move move;
    };
    // Nine pairings of hook and move kind. The tile hook is tried only with checked and pixel
    // moves, and the standing test only with pixel moves and shifts.
    const Case cases[] = {{Filter, Checked}, {Response, Checked}, {Tile, Checked}, {Filter, Pixels},
                          {Response, Pixels}, {Tile, Pixels},     {Standing, Pixels}, {Filter, Shift},
                          {Standing, Shift}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "hook " << test.hook << " move " << test.move);
        std::vector<uint16_t> cells(100, 0xFFFF);
        // Only the tile case places a cell, at column 2 of row 1, just right of the mover's right
        // edge, so the tile hook is asked.
        if (test.hook == Tile)
            cells[2 + 1 * 10] = 1;
        Load(MakeLevel(10, 10, {}, cells));
        // The right edge on a tile boundary, overlapping the other object.
        GameObject* o = engine.SpawnObject("Mover", 48, 32);
        GameObject* p = engine.SpawnObject("Other", 50, 40);
        if (test.move == Shift)
        {
            // The mover rides the other object, so deleting it must also empty that object's
            // riders.
            o->standingOn = p;
            p->riders.push_back(o);
        }
        // `always` has no target and never acts. In the Response case it passes every collision,
        // so the collision handler is the hook that deletes.
        Acting acting, always;
        acting.target = o;
        acting.action = [this](GameObject* object) { engine.DeleteObject(object); };
        ObjectEventHandler handler;
        handler.Bind<&Acting::Event>(&acting);
        engine.RegisterEventHandler(o, ObjectEventKind::AboutToBeDeleted, handler);
        CollisionFilter filter;
        filter.Bind<&Acting::Filter>(&acting);
        if (test.hook == Filter)
            engine.SetCollisionFilter(filter);
        else if (test.hook == Standing)
            engine.SetStandingFilter(filter);
        else if (test.hook == Response)
        {
            filter.Bind<&Acting::Filter>(&always);
            engine.SetCollisionFilter(filter);
            CollisionHandler response;
            response.Bind<&Acting::Response>(&acting);
            engine.SetCollisionHandler(response);
        }
        else
        {
            TileMoveHandler tile;
            tile.Bind<&Acting::Tile>(&acting);
            engine.SetTileMoveHandler(tile);
        }
        if (test.move == Checked)
            engine.MoveObject(o, 2.5f, 0);
        else if (test.move == Pixels)
            engine.MoveObjectPixels(o, 3, 0);
        else
            engine.ShiftObject(o, 1, 0);
        // One AboutToBeDeleted, only the other object listed, and after pending moves the mover is
        // no longer filed and one object is live.
        EXPECT_EQ(acting.kinds, std::vector<int32_t>{ObjectEventKind::AboutToBeDeleted});
        EXPECT_EQ(Listed(engine.Objects()), std::vector<GameObject*>{p});
        EXPECT_TRUE(p->riders.empty());
        engine.ApplyPendingMoves();
        EXPECT_FALSE(engine.MainLayer()->IsFiled(o));
        EXPECT_EQ(CountingObject::Live().size(), 1u);
        // The hooks point at this iteration's local Acting objects, so they are cleared before
        // those go out of scope.
        engine.SetCollisionFilter(CollisionFilter());
        engine.SetStandingFilter(CollisionFilter());
        engine.SetCollisionHandler(CollisionHandler());
        engine.SetTileMoveHandler(TileMoveHandler());
    }
}

// An event-19 handler, or the object's own handling of event 19, that
// deletes the warped object: it is neither moved nor filed again.
TEST_F(EngineTest, AWarpInPlaceEndsWhenTheObjectIsDeleted)
{
    MapFile file = MakeLevel(10, 10, {Placed("Player", 50, 50)});
    for (const bool ownHandling : {false, true})
    {
        for (const bool player : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "own " << ownHandling << " player " << player);
            Load(file);
            // Covers both the level's player and a spawned object, since deleting the player also
            // has to clear engine.Player().
            GameObject* o = player ? engine.Player() : engine.SpawnObject("A", 40, 40);
            ASSERT_TRUE(o);
            const Point camera = engine.CameraPosition();
            Acting acting;
            acting.target = o;
            acting.action = [this](GameObject* object) { engine.DeleteObject(object); };
            ObjectEventHandler handler;
            handler.Bind<&Acting::Event>(&acting);
            if (ownHandling)
            {
                Counting(o)->onEvent = [&acting, o](JREngine&, ObjectEvent& event) {
                    if (event.kind == ObjectEventKind::WarpedInPlace)
                        acting.Act(o);
                };
            }
            else
                engine.RegisterEventHandler(o, ObjectEventKind::WarpedInPlace, handler);
            ExtraData warp;
            warp.type = ExtraData::Warp;
            // A target in another section, where it would be filed again.
            warp.tileX = 30;
            warp.tileY = 8;
            engine.HandleExtraData(warp, o, false);
            engine.ApplyPendingMoves();
            EXPECT_FALSE(engine.MainLayer()->IsFiled(o));
            EXPECT_EQ(engine.Player() == nullptr, player);
            // The camera must not follow a warp whose object was deleted.
            EXPECT_EQ(engine.CameraPosition(), camera);
            // When a spawned object is deleted, the level's player remains as the one live object;
            // when the player is deleted, none remain.
            EXPECT_EQ(CountingObject::Live().size(), player ? 0u : 1u);
        }
    }
}
