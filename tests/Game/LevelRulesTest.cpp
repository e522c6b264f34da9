// Every built level of the game folder keeps the rules the game's code
// relies on: the screen-sized main grid, its raptor and humans, one goal,
// a goal its "OnLoad" sets within reach, and known object types.
#include "FileBytes.h"

#include "Data/DataAssetBuilder.h"
#include "Data/VAssetLoader.h"
#include "Data/VAssetTileset.h"
#include "World/CLuaInstance.h"
#include "World/LayeredMap.h"
#include "World/MapFile.h"
#include "World/TileLayer.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <map>
#include <memory>
#include <string>

using QZ::Gamebase::TileLayer;
using Vantor::Asset::VAssetLoader;

namespace
{
const std::string GameFolder = QZ_GAME_DIR;
// Levels 1 through 5 are checked, and the suite instantiation at the end uses this count.
constexpr int32_t LevelCount = 5;
// Asset kinds given to the loader: this one for the assets passed to BuildTilesetAsset, the next
// one for name lookups of parameter tables.
constexpr int32_t AssetTileset = 10;
constexpr int32_t AssetParameterTable = 12;

// What the level's "OnLoad" asked of the game.
struct ScriptCalls
{
    // Counts of native calls and the last goal value, reset before each script run.
    int goalCalls = 0;
    double goal = 0;
    int tutorTexts = 0;
};
// Global because the native Lua callbacks below are plain functions and can report only through
// shared state.
ScriptCalls g_calls;

int NativeMapGoal(lua_State* L)
{
    ++g_calls.goalCalls;
    // Only a call with a single argument is recorded; any other argument count stores 0, which the
    // goal check rejects.
    g_calls.goal = lua_gettop(L) == 1 ? lua_tonumber(L, 1) : 0;
    // Clears the stack and returns no results to the script.
    lua_settop(L, 0);
    return 0;
}

int NativeTutorText(lua_State* L)
{
    ++g_calls.tutorTexts;
    lua_settop(L, 0);
    return 0;
}

int NativeIgnore(lua_State* L)
{
    // Accepts MapShake and Ptero calls and does nothing, so OnLoad can run outside the game.
    lua_settop(L, 0);
    return 0;
}

ByteBuffer ReadLevel(int32_t number)
{
    return ReadFileBytes(GameFolder + "/data/level" + std::to_string(number) + ".dat");
}

class LevelRulesTest : public testing::TestWithParam<int32_t>
{
protected:
    static void SetUpTestSuite()
    {
        // One loader is shared by all parameter runs; it is loaded once for the whole suite and
        // deleted after it.
        loader = new VAssetLoader();
        ASSERT_TRUE(loader->LoadProject((GameFolder + "/Fernlock.assetproject").c_str()));
    }
    static void TearDownTestSuite()
    {
        delete loader;
        loader = nullptr;
    }

    static bool HasEntry(int32_t kind, const std::string& name)
    {
        for (uint32_t i = 0; i < loader->AssetCount(kind); ++i)
            if (name == loader->AssetName(kind, i))
                return true;
        return false;
    }

    // Builds a new tileset on each call, owned by the returned pointer, and returns nullptr when
    // no tileset has the name.
    static std::unique_ptr<Vantor::Asset::VAssetTileset> Tileset(const std::string& name)
    {
        for (uint32_t i = 0; i < loader->AssetCount(AssetTileset); ++i)
            if (name == loader->AssetName(AssetTileset, i))
                return std::unique_ptr<Vantor::Asset::VAssetTileset>(
                    Vantor::Asset::BuildTilesetAsset(*loader->AssetInfo(AssetTileset, int32_t(i))));
        return nullptr;
    }

    void SetUp() override
    {
        const ByteBuffer bytes = ReadLevel(GetParam());
        ASSERT_FALSE(bytes.Empty()) << "no level file";
        ASSERT_TRUE(file.Read(bytes)) << "a chunk of the level did not parse";
        ASSERT_TRUE(map.Load(file));
        // Collects the objects of every object list in the file; an entry of any other kind fails
        // setup.
        for (const MapRecord& record : file.records)
            if (const MapObjects* list = std::get_if<MapObjects>(&record))
                for (const auto& entry : list->entries)
                {
                    ASSERT_TRUE(std::holds_alternative<MapObject>(entry)) << "a damaged object record";
                    objects.push_back(std::get<MapObject>(entry));
                }
    }

    static VAssetLoader* loader;
    MapFile file;
    LayeredMap map;
    std::vector<MapObject> objects;
};

VAssetLoader* LevelRulesTest::loader = nullptr;
}

TEST_P(LevelRulesTest, MainIsTheScreenGridClosedByWalls)
{
    QZ::Gamebase::Layer* layer = map.FindLayer("Main");
    ASSERT_TRUE(layer);
    TileLayer* main = layer->AsTileLayer();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->type, 0u);
    EXPECT_EQ(main->tileWidth, 32);
    EXPECT_EQ(main->tileHeight, 32);
    ASSERT_EQ(main->GridWidth(), 25);
    ASSERT_EQ(main->GridHeight(), 18);
    // 25 columns of 32 pixels give a width of 800, and 18 rows give a height of 576.
    EXPECT_EQ(main->Width(), 800);
    EXPECT_EQ(main->Height(), 576);

    const auto tiles = Tileset(main->tilesetName);
    ASSERT_TRUE(tiles) << "no tileset " << main->tilesetName;
    const auto tileCount = int32_t(tiles->Tiles().size());
    // Cells outside the grid read as tile 0, so it must be a plain wall.
    EXPECT_EQ(tiles->TileType(0), 0xF);
    for (int32_t y = 0; y < 18; ++y)
        for (int32_t x = 0; x < 25; ++x)
        {
            const uint16_t value = main->Field(x, y);
            ASSERT_LT(int32_t(value), tileCount) << "cell " << x << "," << y;
            const bool border = x == 0 || y == 0 || x == 24 || y == 17;
            // Only the low byte of a tile's type is compared, and every border cell must have the
            // plain wall type 0xF.
            EXPECT_TRUE(!border || (tiles->TileType(value) & 0xFF) == 0xF) << "border cell " << x << "," << y;
        }
    // The other layers draw from known tiles too.
    for (const auto& other : map.Layers())
    {
        TileLayer* tileLayer = other->AsTileLayer();
        if (!tileLayer)
            continue;
        EXPECT_TRUE(Tileset(tileLayer->tilesetName)) << other->name;
        for (int32_t i = 0; i < tileLayer->CellCount(); ++i)
        {
            // Cell indices run row by row: with 25 columns, index 30 is column 5 of row 1.
            const uint16_t value = tileLayer->Field(i % tileLayer->GridWidth(), i / tileLayer->GridWidth());
            // 0xFFFF marks an empty cell; any other value must lie within the Main tileset's tile
            // count.
            EXPECT_TRUE(value == 0xFFFF || int32_t(value) < tileCount) << other->name << " cell " << i;
        }
    }
}

TEST_P(LevelRulesTest, ObjectsAreOneRaptorAndKnownTypes)
{
    int raptors = 0;
    const auto tiles = Tileset(map.FindLayer("Main")->AsTileLayer()->tilesetName);
    ASSERT_TRUE(tiles);
    TileLayer* main = map.FindLayer("Main")->AsTileLayer();
    for (const MapObject& object : objects)
    {
        SCOPED_TRACE(object.type);
        raptors += object.type == "Raptor";
        // With a player, dead humans, waves and the dead raptor are never deleted.
        EXPECT_NE(object.type, "Player");
        // A spawner's copy is a second human.
        EXPECT_EQ(object.flags & 1, 0u);
        EXPECT_TRUE(HasEntry(AssetParameterTable, object.type)) << "no parameter table";
        // Types starting with "Mammoth." skip the ground and position checks below.
        if (object.type.compare(0, 8, "Mammoth.") == 0)
            continue;
        // Walkers start on open, harmless ground.
        const uint32_t flags = uint32_t(tiles->TileType(main->Field(object.x / 32, object.y / 32)));
        EXPECT_EQ(flags & 0xFF, 0u) << "at " << object.x << "," << object.y;
        // Strictly inside the 800 by 576 screen, never on its edge.
        EXPECT_TRUE(object.x > 0 && object.x < 800 && object.y > 0 && object.y < 576);
    }
    EXPECT_EQ(raptors, 1);
}

TEST_P(LevelRulesTest, OneGoalOnScreen)
{
    int goals = 0;
    for (const auto& [id, area] : map.TriggerAreas())
    {
        // Only areas of type 1 whose extra data record has type 1 and the text "goal" count as
        // goals.
        if (area.type != 1)
            continue;
        auto extra = map.ExtraDataRecords().find(area.extraDataId);
        if (extra == map.ExtraDataRecords().end() || extra->second.type != 1 || extra->second.text != "goal")
            continue;
        ++goals;
        // Enter only: an inside event would save a human again every frame.
        EXPECT_EQ(area.flags, 1u);
        EXPECT_GE(area.rect.Width(), 1);
        EXPECT_GE(area.rect.Height(), 1);
        EXPECT_GE(area.rect.left, 0);
        EXPECT_GE(area.rect.top, 0);
        // The goal area must lie within the 800 by 576 screen.
        EXPECT_LE(area.rect.right, 800);
        EXPECT_LE(area.rect.bottom, 576);
    }
    EXPECT_EQ(goals, 1);
}

TEST_P(LevelRulesTest, OnLoadSetsAGoalWithinTheHumans)
{
    int humans = 0;
    for (const MapObject& object : objects)
        humans += object.type == "Human.Man";
    auto onLoad = map.Properties().find("OnLoad");
    ASSERT_NE(onLoad, map.Properties().end());

    CLuaInstance lua;
    lua.Init();
    lua.RegisterFunction(&NativeMapGoal, "MapGoal");
    lua.RegisterFunction(&NativeTutorText, "TutorText");
    lua.RegisterFunction(&NativeIgnore, "MapShake");
    lua.RegisterFunction(&NativeIgnore, "Ptero");
    // general.lua runs first, with the natives registered above, before OnLoad starts as its own
    // script thread.
    ASSERT_TRUE(lua.DoFile((GameFolder + "/data/general.lua").c_str()));
    g_calls = ScriptCalls();
    lua.StartCodeThread(onLoad->second, "", "OnLoad");
    EXPECT_EQ(g_calls.goalCalls, 1);
    EXPECT_GE(g_calls.goal, 1);
    EXPECT_LE(g_calls.goal, humans);
    // The goal must be a whole number of humans, such as 3.0 and not 2.5.
    EXPECT_EQ(g_calls.goal, double(int(g_calls.goal)));

    // Each pushed tutor text leads to the next, and the script ends.
    for (int push = 0; push < 10 && lua.ThreadCount() > 0; ++push)
    {
        ASSERT_TRUE(lua.DoString("s_TutorPushed = true;"));
        lua.UpdateThreads(0.05f);
        lua.UpdateThreads(0.05f);
    }
    EXPECT_EQ(lua.ThreadCount(), 0);
    // The script's s_Generation must read "1" once the threads have ended.
    EXPECT_EQ(lua.GetVar("s_Generation"), "1");
}

// A level's script waiting for its tutor text ends when the next level
// starts, instead of showing its text there.
TEST(LevelScriptTest, AnOldLevelsTutorEndsAtTheNextLevel)
{
    CLuaInstance lua;
    lua.Init();
    lua.RegisterFunction(&NativeTutorText, "TutorText");
    ASSERT_TRUE(lua.DoFile((GameFolder + "/data/general.lua").c_str()));
    g_calls = ScriptCalls();
    // The thread shows its first text at once and then waits inside Tutor for a push.
    lua.StartCodeThread("local level = LevelStart() if Tutor(level, 'one') then Tutor(level, 'two') end", "Old");
    EXPECT_EQ(g_calls.tutorTexts, 1);
    // A second LevelStart before the push must end the waiting thread without 'two' ever being
    // shown.
    ASSERT_TRUE(lua.DoString("LevelStart() s_TutorPushed = true"));
    lua.UpdateThreads(0.05f);
    EXPECT_EQ(g_calls.tutorTexts, 1);
    EXPECT_FALSE(lua.ThreadExists("Old"));
}

// The range excludes its end, so LevelCount + 1 yields levels 1 to 5, named level1 to level5.
INSTANTIATE_TEST_SUITE_P(Levels, LevelRulesTest, testing::Range(1, LevelCount + 1),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             return "level" + std::to_string(info.param);
                         });
