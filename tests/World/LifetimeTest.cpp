// Objects whose callbacks delete, deactivate, spawn, move or warp
// themselves, the next object or a random one, from every callback the
// engine makes, for many seeds. The counting objects fail on a second
// destruction and on any call after their deletion was asked for; the
// engine's lists must hold only living objects, and nothing may leak.
#include "Util/AppPath.h"
#include "World/TileLayer.h"

#include "WorldFixtures.h"

using namespace QZ::Gamebase;

namespace
{
// Drives one engine through random events. A single generator seeded per run makes every choice,
// so a seed replays the same run. The casts to CountingObject rely on every object coming from
// Create.
class Life
{
public:
    Life(JREngine& engine, uint32_t seed) : m_engine(engine), m_random(seed) {}

    // Must run before the level loads, so the objects loading creates come from Create and have
    // their event handlers.
    void Install()
    {
        ObjectFactory factory;
        factory.Bind<&Life::Create>(this);
        m_engine.SetObjectFactory(factory);
        CollisionFilter filter, standing;
        filter.Bind<&Life::Filter>(this);
        standing.Bind<&Life::Standing>(this);
        m_engine.SetCollisionFilter(filter);
        m_engine.SetStandingFilter(standing);
        CollisionHandler response;
        response.Bind<&Life::Response>(this);
        m_engine.SetCollisionHandler(response);
        TileMoveHandler tile;
        tile.Bind<&Life::Tile>(this);
        m_engine.SetTileMoveHandler(tile);
        TriggerHandler trigger;
        trigger.Bind<&Life::Trigger>(this);
        m_engine.SetTriggerHandler(trigger);
    }

    MapFile Level()
    {
        std::vector<MapObject> objects;
        // A player is present in about four runs of five, so runs without one are covered too.
        if (Chance(4, 5))
            objects.push_back(Placed("Player", 200, 200));
        // Between 4 and 13 objects; index 0, 5 and 10 are "Bottom" objects, filed at the front by
        // Create, and index 3 is a spawner.
        const int count = 4 + int(m_random() % 10);
        for (int i = 0; i < count; ++i)
            objects.push_back(Placed(i % 5 ? "A" : "Bottom", 120 + int32_t(m_random() % 200),
                                     120 + int32_t(m_random() % 200), i == 3 ? uint32_t(ObjectFlag::Spawner) : 0u));
        objects.push_back(Placed("Far", 1500, 1500));
        std::vector<uint16_t> cells(40 * 40);
        for (uint16_t& cell : cells)
            cell = Chance(1, 6) ? uint16_t(1 + m_random() % 2) : 0xFFFF;
        MapFile file = MakeLevel(40, 40, objects, cells);
        for (uint32_t id = 1; id <= 3; ++id)
        {
            MapTrigger area;
            area.id = id;
            // Areas 1, 2 and 3 start at x = 160, 220 and 280. Being 80 wide, 1 and 2 overlap, as
            // do 2 and 3. Each names the extra data of its own id, and no record is made for id 3.
            area.x = 100 + 60 * int32_t(id);
            area.y = 150;
            area.width = 80;
            area.height = 120;
            area.type = id < 3 ? 1 : 0;
            area.extraDataId = id;
            file.records.emplace_back(area);
        }
        MapExtraData warp;
        warp.id = 1;
        warp.type = ExtraData::Warp;
        warp.tileX = 6;
        warp.tileY = 7;
        file.records.emplace_back(warp);
        MapExtraData snippet;
        snippet.id = 2;
        snippet.type = ExtraData::Script;
        snippet.text = "lifeRuns = (lifeRuns or 0) + 1";
        file.records.emplace_back(snippet);
        MapExtraData away;
        // Record 9 warps to the other map file; no area names it, but Warp uses it.
        away.id = 9;
        away.type = ExtraData::Warp;
        away.text = "life_other.dat";
        file.records.emplace_back(away);
        return file;
    }

    // One frame as the game runs it, then moves and warps from outside the walks.
    void Frame()
    {
        // Sections are updated before the objects, each with a step of 0.05.
        m_engine.UpdateSections(nullptr, 0.05f);
        m_engine.Update(nullptr, 0.05f);
        for (int i = 0; i < 3; ++i)
        {
            // Outside callbacks only the first eight outcomes of Do are drawn.
            if (GameObject* object = Random())
                Do(object, false);
        }
    }

    // The engine's lists hold only objects that live and were not deleted.
    void CheckLists() const
    {
        // Every object the engine keeps, whether active, filed in a section or held as the player,
        // must be alive and not yet asked to be deleted.
        for (GameObject* object : m_engine.Objects())
            CheckAlive(object, "active");
        if (TileLayer* layer = m_engine.MainLayer())
        {
            for (const auto& [section, list] : layer->Sections())
            {
                for (LayerObject* object : list)
                    CheckAlive(object, "filed");
            }
        }
        if (m_engine.Player())
            CheckAlive(m_engine.Player(), "player");
    }

private:
    static void CheckAlive(const LayerObject* object, const char* where)
    {
        const auto* counting = static_cast<const CountingObject*>(object);
        if (!CountingObject::Live().count(counting))
            ADD_FAILURE() << where << " object destroyed";
        else if (counting->Deleted())
            ADD_FAILURE() << where << " object deleted";
    }

    // True in in cases out of of: Chance(1, 3) holds when the draw modulo 3 is 0.
    bool Chance(uint32_t in, uint32_t of) { return m_random() % of < in; }

    GameObject* Create(const std::string& type, int32_t x, int32_t y, bool& front)
    {
        auto* object = new CountingObject;
        object->position = Point(x, y);
        object->SetRect(Rect(0, 0, 16, 16));
        // The out parameter asks the engine to add "Bottom" objects at the front of their list.
        front = type == "Bottom";
        object->onUpdate = [this, object](JREngine&) { OnUpdate(object); };
        ObjectEventHandler handler;
        handler.Bind<&Life::Event>(this);
        for (int32_t kind : {ObjectEventKind::Touched, ObjectEventKind::Activated, ObjectEventKind::Deactivated,
                             ObjectEventKind::Moved, ObjectEventKind::AboutToBeDeleted, ObjectEventKind::WarpedInPlace})
            m_engine.RegisterEventHandler(object, kind, handler);
        return object;
    }

    void OnUpdate(CountingObject* object)
    {
        // Act may delete the object, so it is checked again before each further engine call on it.
        Act(object);
        if (!object->Deleted())
            m_engine.MoveObject(object, float(int(m_random() % 9) - 4), float(int(m_random() % 9) - 4));
        if (!object->Deleted())
            m_engine.Map().CheckTriggers(object);
    }

    // No hook hears of an object whose deletion was asked for.
    static void Asked(const LayerObject* object)
    {
        if (object && static_cast<const CountingObject*>(object)->Deleted())
            ADD_FAILURE() << "a hook asked about a deleted object";
    }

    void Event(GameObject* object, ObjectEvent& event)
    {
        // The object itself may be named in AboutToBeDeleted, which arrives while its deletion is
        // pending; every other event must name only living objects.
        if (event.kind != ObjectEventKind::AboutToBeDeleted)
            Asked(object);
        Asked(event.object);
        Act(object);
    }
    bool Filter(GameObject* a, GameObject* b, int32_t)
    {
        Asked(a);
        Asked(b);
        Act(a);
        // Filter lets about half of the pairs through, and Standing about one in six.
        return Chance(1, 2);
    }
    bool Standing(GameObject* a, GameObject* b, int32_t)
    {
        Asked(a);
        Asked(b);
        Act(a);
        return Chance(1, 6);
    }
    uint32_t Response(GameObject* a, GameObject* b, int32_t)
    {
        Asked(a);
        Asked(b);
        Act(a);
        return m_random() % 16;
    }
    bool Tile(TileMoveEvent& event)
    {
        Asked(event.object);
        Act(event.object);
        const uint32_t results[] = {0, TileMoveResult::Blocks, TileMoveResult::Touches,
                                    TileMoveResult::WriteBack | TileMoveResult::Blocks};
        // The tile outcome is one of four, including a write-back that also blocks.
        event.result = results[m_random() % 4];
        return Chance(1, 2);
    }
    bool Trigger(TriggerEvent& event)
    {
        Asked(event.object);
        Act(event.object ? event.object->AsGameObject() : nullptr);
        return Chance(1, 2);
    }

    // From a callback: now and then something happens to the object, the
    // next one or any one; the depth of callbacks within callbacks is bounded.
    void Act(GameObject* self)
    {
        // Capping the depth at 3 bounds the recursion when an engine call in Do runs a hook that
        // calls Act again. Past that, only one call in three acts.
        if (m_depth >= 3 || !Chance(1, 3))
            return;
        ++m_depth;
        const uint32_t who = m_random() % 3;
        GameObject* target = who == 0 ? self : who == 1 ? Next(self) : Random();
        if (target)
            Do(target, true);
        --m_depth;
    }

    void Do(GameObject* target, bool inCallback)
    {
        // Twelve outcomes inside callbacks and eight outside. Deletion has two cases here and
        // deactivation two, counting the default for 11, while spawning and sending events happen
        // only inside callbacks.
        switch (m_random() % (inCallback ? 12 : 8))
        {
        // Moves range from -40 to 40, pixels from -3 to 3, and shifts from -1 to 1.
        case 0: m_engine.MoveObject(target, float(int(m_random() % 81) - 40), float(int(m_random() % 81) - 40)); break;
        case 1: m_engine.MoveObjectPixels(target, int32_t(m_random() % 7) - 3, int32_t(m_random() % 7) - 3); break;
        case 2: m_engine.ShiftObject(target, int32_t(m_random() % 3) - 1, int32_t(m_random() % 3) - 1); break;
        // One warp in ten goes to the other map.
        case 3: Warp(target, Chance(1, 10)); break;
        case 4: m_engine.CheckObjectCollisions(target, Rect(), 0); break;
        // Area ids 1 to 3 are the ones Level makes.
        case 5: Fire(1 + int32_t(m_random() % 3), target); break;
        case 6: m_engine.DeactivateObject(target); break;
        case 7: m_engine.DeleteObject(target); break;
        case 8: m_engine.DeleteObject(target); break;
        case 9: m_engine.SpawnObject(Chance(1, 2) ? "A" : "Bottom", 150 + int32_t(m_random() % 150), 200); break;
        case 10: m_engine.SendEvent(target, ObjectEvent(ObjectEventKind::Touched, nullptr, 0)); break;
        default: m_engine.DeactivateObject(target); break;
        }
    }

    void Fire(int32_t id, GameObject* target)
    {
        auto area = m_engine.Map().TriggerAreas().find(id);
        if (area != m_engine.Map().TriggerAreas().end())
            m_engine.FireTrigger(TriggerArea(area->second), target);
    }

    void Warp(GameObject* target, bool toAnotherMap)
    {
        ExtraData warp;
        warp.id = 1;
        warp.type = ExtraData::Warp;
        // A tile from 0 to 39, inside the 40x40 map.
        warp.tileX = int32_t(m_random() % 40);
        warp.tileY = int32_t(m_random() % 40);
        if (toAnotherMap)
        {
            // Queued, and run by the next frame's section update.
            warp.id = 9;
            warp.text = "life_other.dat";
        }
        m_engine.HandleExtraData(warp, target, false);
    }

    // Returns the object after self in the active list. When self is last or absent, it falls back
    // to the first object.
    GameObject* Next(GameObject* self) const
    {
        bool found = false;
        for (GameObject* object : m_engine.Objects())
        {
            if (found)
                return object;
            found = object == self;
        }
        return m_engine.Objects().Empty() ? nullptr : *m_engine.Objects().begin();
    }

    GameObject* Random()
    {
        const size_t count = m_engine.Objects().Size();
        if (count == 0)
            return nullptr;
        auto at = m_engine.Objects().begin();
        // Each index is equally likely; the list is walked because it is reached only through its
        // iterator.
        for (size_t skip = m_random() % count; skip > 0; --skip)
            ++at;
        return *at;
    }

    JREngine& m_engine;
    std::mt19937 m_random;
    int m_depth = 0;
};
}

TEST_F(EngineTest, ObjectsLiveAndDieOnceWhateverTheirCallbacksDo)
{
    // The other map holds a player, an object and a warp record 9 back to the same file name, so a
    // run can warp away and back again.
    MapFile other = MakeLevel(40, 40, {Placed("A", 300, 300), Placed("Player", 320, 320)});
    MapExtraData back;
    back.id = 9;
    back.type = ExtraData::Warp;
    back.text = "life_other.dat";
    other.records.emplace_back(back);
    WriteFile(AppPathString("life_other.dat"), other.ToBytes());
    // 300 seeds, stopping once one fails so that its trace is the last one.
    for (uint32_t seed = 1; seed <= 300 && !HasFailure(); ++seed)
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // A fresh Life per seed, bound to the same engine, replaces the hooks of the seed before.
        Life life(engine, seed);
        life.Install();
        Load(life.Level());
        engine.SetTileFlags({0, 0xF, 0});
        engine.ActivateAllSections(true);
        for (int frame = 0; frame < 30 && !HasFailure(); ++frame)
        {
            life.Frame();
            life.CheckLists();
        }
        // Clearing the engine must destroy every counting object; anything left in Live() leaked.
        engine.Clear();
        EXPECT_TRUE(CountingObject::Live().empty()) << CountingObject::Live().size() << " objects leaked";
        // Emptied so a leak in one seed is not counted again in the next.
        CountingObject::Live().clear();
    }
}
