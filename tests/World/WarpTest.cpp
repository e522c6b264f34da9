#include "Util/AppPath.h"
#include "World/CLuaInstance.h"
#include "World/SectionedLayer.h"
#include "World/TileLayer.h"

#include "CurrentFolder.h"
#include "ViewerRecorder.h"
#include "WorldFixtures.h"

#include <lua.hpp>

#include <algorithm>

using namespace QZ::Gamebase;

namespace
{
// A map told apart by a layer of that name.
MapFile MarkedLevel(const std::string& layer)
{
    MapFile level = MakeLevel(10, 10);
    MapSectionedLayer marker;
    marker.name = layer;
    level.records.emplace_back(marker);
    return level;
}

// The map to warp to, in the game folder, told apart by its "Marker" layer.
void WriteWarpTarget()
{
    WriteFile(AppPathString("world_warp_target.dat"), MarkedLevel("Marker").ToBytes());
}

// A folder of its own under the temporary folder, removed with its files.
class OtherFolder
{
public:
    OtherFolder()
    {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        m_path = std::string(temp) + "qz_world_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(m_path.c_str(), nullptr);
    }
    ~OtherFolder()
    {
        for (const std::string& file : m_files)
            DeleteFileA(file.c_str());
        RemoveDirectoryA(m_path.c_str());
    }
    const std::string& Path() const { return m_path; }
    void Write(const std::string& name, const ByteBuffer& bytes)
    {
        m_files.push_back(m_path + "\\" + name);
        WriteFile(m_files.back(), bytes);
    }

private:
    std::string m_path;
    std::vector<std::string> m_files;
};

size_t CountContaining(const std::vector<std::string>& messages, const std::string& text)
{
    return size_t(std::count_if(messages.begin(), messages.end(),
                                [&](const std::string& message) { return message.find(text) != std::string::npos; }));
}

MapExtraData WarpRecord(int32_t id, const std::string& text)
{
    MapExtraData warp;
    warp.id = id;
    warp.type = ExtraData::Warp;
    warp.tileX = 3;
    warp.tileY = 4;
    warp.text = text;
    return warp;
}

ExtraData MapWarp(int32_t id)
{
    ExtraData warp;
    warp.id = id;
    warp.type = ExtraData::Warp;
    warp.text = "world_warp_target.dat";
    return warp;
}

// Warps the player with the map's record 5, as a game's script function could.
int NativeWarpPlayer(lua_State* L)
{
    lua_settop(L, 0);
    auto* engine = dynamic_cast<JREngine*>(CLuaInstance::FromState(L));
    if (engine && engine->Player() && engine->Map().ExtraDataRecords().count(5))
        engine->HandleExtraData(engine->Map().ExtraDataRecords()[5], engine->Player(), true);
    return 0;
}

struct Killer
{
    void OnWarped(GameObject*, ObjectEvent&) { engine->DeleteObject(victim); }
    JREngine* engine = nullptr;
    GameObject* victim = nullptr;
};
}

TEST_F(EngineTest, AWarpFromOnLoadWaitsForTheNextFrame)
{
    WriteWarpTarget();
    MapFile file = MakeLevel(10, 10, {Placed("Player", 50, 50)});
    file.records.emplace_back(WarpRecord(5, "world_warp_target.dat"));
    file.records.emplace_back(MapProperty{"OnLoad", "WarpPlayer()", {}});
    engine.RegisterFunction(&NativeWarpPlayer, "WarpPlayer");
    Load(file);
    EXPECT_EQ(engine.WarpQueue().size(), 1u) << "queued during the load";
    EXPECT_FALSE(engine.Map().FindLayer("Marker"));
    engine.UpdateSections(nullptr, 0.05f);
    EXPECT_TRUE(engine.Map().FindLayer("Marker"));
    EXPECT_TRUE(engine.WarpQueue().empty());
    LayerObject* player = engine.Map().FindObject("Main", "Player");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->position, Point(112, 159));
}

TEST_F(EngineTest, AWarpWhoseObjectDiedDoesNothing)
{
    WriteWarpTarget();
    MapFile file = MakeLevel(10, 10);
    file.records.emplace_back(WarpRecord(6, "world_warp_target.dat"));
    Load(file);
    GameObject* o = engine.SpawnObject("A", 40, 40);
    engine.HandleExtraData(MapWarp(6), o, false);
    ASSERT_EQ(engine.WarpQueue().size(), 1u);
    o->removeFlag = true;
    engine.UpdateSections(nullptr, 0.05f);
    EXPECT_FALSE(engine.Map().FindLayer("Marker"));
    EXPECT_TRUE(engine.WarpQueue().empty());
    EXPECT_TRUE(CountingObject::Live().empty());
}

// A queued warp whose handling deletes the object of the next one: the
// next one is dropped, not run on the freed object.
TEST_F(EngineTest, AWarpRunDropsTheWarpsOfObjectsItDeletes)
{
    MapFile file = MakeLevel(10, 10);
    file.records.emplace_back(WarpRecord(5, ""));
    Load(file);
    GameObject* a = engine.SpawnObject("A", 40, 40);
    GameObject* b = engine.SpawnObject("B", 80, 40);
    Killer killer{&engine, b};
    ObjectEventHandler handler;
    handler.Bind<&Killer::OnWarped>(&killer);
    engine.RegisterEventHandler(a, ObjectEventKind::WarpedInPlace, handler);
    // Queued as warps to another map; by the time they run, record 5 warps in place.
    engine.HandleExtraData(MapWarp(5), a, false);
    engine.HandleExtraData(MapWarp(5), b, false);
    ASSERT_EQ(engine.WarpQueue().size(), 2u);
    engine.UpdateSections(nullptr, 0.05f);
    EXPECT_EQ(CountingObject::Live().size(), 1u);
    engine.ApplyPendingMoves();
    EXPECT_EQ(a->position, Point(112, 159));
}

TEST_F(EngineTest, LinksToMissingIdsInsertNothing)
{
    MapFile file = MakeLevel(10, 10, {Placed("Player", 50, 50)});
    MapTrigger linked;
    linked.id = 2;
    linked.width = 320;
    linked.height = 320;
    linked.type = 1;
    linked.extraDataId = 99;
    file.records.emplace_back(linked);
    Load(file);
    GameObject* player = engine.Player();
    ASSERT_TRUE(player);
    // A fired area whose record is missing, and a fired id without an area.
    engine.FireTrigger(engine.Map().TriggerAreas()[2], player);
    TriggerEvent unknown{player, TriggerKind::Fired, 77};
    engine.DefaultTriggerHandler(unknown);
    EXPECT_EQ(engine.Map().ExtraDataRecords().size(), 0u);
    EXPECT_EQ(engine.Map().TriggerAreas().size(), 1u);
    EXPECT_TRUE(engine.WarpQueue().empty());
    // A warp queued under an id the map does not hold runs the default record.
    engine.HandleExtraData(MapWarp(42), player, false);
    engine.UpdateSections(nullptr, 0.05f);
    EXPECT_EQ(engine.Map().ExtraDataRecords().size(), 0u);
    EXPECT_EQ(engine.Player(), player);
    // An object in an area the map no longer has leaves it.
    player->triggerId = 55;
    EXPECT_TRUE(engine.Map().CheckTriggers(player)) << "enters area 2";
    EXPECT_EQ(player->triggerId, 2);
    EXPECT_EQ(engine.Map().TriggerAreas().size(), 1u);
}

TEST_F(EngineTest, CellsPastTheTilesetHaveNoFlags)
{
    std::vector<uint16_t> cells(100, 0xFFFF);
    cells[3 + 1 * 10] = 500;
    cells[4 + 1 * 10] = 0xFFFE;
    Load(MakeLevel(10, 10, {}, cells));
    engine.SetTileFlags({0xF, 0xF});
    EXPECT_EQ(engine.TileFlags(1), 0xFu);
    for (int32_t value : {2, 500, 0xFFFE, 0xFFFF, -1})
        EXPECT_EQ(engine.TileFlags(value), 0u) << value;
    std::vector<uint16_t> seen;
    struct Watcher
    {
        bool OnTile(TileMoveEvent& event)
        {
            seen->push_back(uint16_t(event.tileValue));
            event.result = engine->TileFlags(event.tileValue) ? uint32_t(TileMoveResult::Blocks) : 0u;
            return true;
        }
        JREngine* engine;
        std::vector<uint16_t>* seen;
    } watcher{&engine, &seen};
    TileMoveHandler hook;
    hook.Bind<&Watcher::OnTile>(&watcher);
    engine.SetTileMoveHandler(hook);
    GameObject* o = engine.SpawnObject("Mover", 64, 40);
    o->SetRect(Rect(0, 0, 16, 16));
    EXPECT_EQ(engine.MoveObject(o, 80, 0), 0u) << "nothing past the table blocks";
    EXPECT_EQ(o->position.x, 144);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 500), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0xFFFE), seen.end());
    ASSERT_TRUE(engine.DoString("v = mainLayer:Field(3, 1)"));
    EXPECT_EQ(engine.GetGlobalString("v"), "500");
}

// Map names that would leave the game's folders or open a device are
// refused with a log line, and the level stays as it is.
TEST_F(EngineTest, WarpsOutOfTheGameFoldersAreRefused)
{
    WriteWarpTarget();
    const char* names[] = {"..\\world_warp_target.dat", "levels/../../world_warp_target.dat", "CON",
                           "data\\Aux.dat", "c:\\world_warp_target.dat", "\\\\.\\world_warp_target.dat",
                           "world_warp_target.dat:stream", "lpt1", ".."};
    for (const char* name : names)
    {
        Load(MakeLevel(10, 10, {Placed("Player", 50, 50)}));
        ExtraData warp = MapWarp(5);
        warp.text = name;
        ViewerRecorder viewer;
        engine.HandleExtraData(warp, engine.Player(), true);
        EXPECT_TRUE(viewer.ReceivedContaining(std::string("JREngine::HandleExtraData: warp to ") + name + " refused"))
            << name;
        EXPECT_FALSE(engine.Map().FindLayer("Marker")) << name;
        ASSERT_TRUE(engine.Player()) << name;
        EXPECT_EQ(engine.Player()->position, Point(50, 50)) << name;
    }
}

// The level's warp text is checked whole, as the length-prefixed string it
// is: behind a NUL byte the open would see a map that exists or a device.
// Each is refused with one log line, and the level stays as it is.
TEST_F(EngineTest, WarpsHoldingANulByteAreRefused)
{
    WriteWarpTarget();
    const std::string texts[] = {std::string("world_warp_target.dat\0.x", 24), std::string("NUL\0.dat", 8),
                                 std::string("COM1\0", 5)};
    for (const std::string& text : texts)
    {
        const std::string shown = text.c_str();
        SCOPED_TRACE(shown);
        MapFile file = MakeLevel(10, 10, {Placed("Player", 50, 50)});
        file.records.emplace_back(WarpRecord(5, text));
        Load(file);
        ASSERT_EQ(engine.Map().ExtraDataRecords().count(5), 1u);
        const ExtraData warp = engine.Map().ExtraDataRecords()[5];
        ASSERT_EQ(warp.text, text);
        ViewerRecorder viewer;
        engine.HandleExtraData(warp, engine.Player(), true);
        EXPECT_EQ(CountContaining(viewer.Messages(), "warp to " + shown + " refused: NUL byte"), 1u);
        EXPECT_FALSE(engine.Map().FindLayer("Marker"));
        EXPECT_TRUE(engine.Map().FindLayer("Main"));
        const GameObject* player = engine.Player();
        EXPECT_TRUE(player && player->position == Point(50, 50)) << "the player stays where it was";
    }
}

// A warp text past 65,535 characters with the game folder would be opened
// cut to its length less 65,536, here the map that it begins with: refused.
TEST_F(EngineTest, AWarpTooLongForTheSystemIsRefused)
{
    WriteWarpTarget();
    Load(MakeLevel(10, 10, {Placed("Player", 50, 50)}));
    ExtraData warp = MapWarp(5);
    warp.text += std::string(65536, 'x');
    ViewerRecorder viewer;
    engine.HandleExtraData(warp, engine.Player(), true);
    EXPECT_EQ(CountContaining(viewer.Messages(), "refused: overlong name"), 1u);
    EXPECT_FALSE(engine.Map().FindLayer("Marker"));
    const GameObject* player = engine.Player();
    EXPECT_TRUE(player && player->position == Point(50, 50)) << "the player stays where it was";
}

// Started from another folder that holds a map of the same name, a warp
// loads the game folder's map.
TEST_F(EngineTest, WarpsLoadTheGameFoldersMapWhateverTheCurrentFolder)
{
    WriteWarpTarget();
    OtherFolder other;
    other.Write("world_warp_target.dat", MarkedLevel("Decoy").ToBytes());
    Load(MakeLevel(10, 10, {Placed("Player", 50, 50)}));
    {
        CurrentFolder current(other.Path());
        engine.HandleExtraData(MapWarp(5), engine.Player(), true);
    }
    EXPECT_TRUE(engine.Map().FindLayer("Marker"));
    EXPECT_FALSE(engine.Map().FindLayer("Decoy"));
}
