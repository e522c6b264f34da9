/*
 * Sets up gameplay tests around one shared game state. SetUp writes a small asset project to the
 * test output folder and loads it, swaps in the scripted input, the recording sound service and
 * the "Game" log recorder, and binds one SoundHandle to each sound asset. It then initialises the
 * state and throws away whatever the initial load queued or logged. A test describes a level as a
 * TestLevel. ToMap turns it into map records, WriteLevel saves them under the game's data folder,
 * and Play loads them. RunFrames then drives each frame and collects the requests it queues.
 * TearDown undoes SetUp and deletes every file it wrote.
 */
#include "GameStateFixture.h"
#include "FixedUpdates.h"
#include "MapFixtures.h"

#include "Data/Environment.h"
#include "Data/VAssetLoader.h"
#include "World/GameObject.h"
#include "World/JREngine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
// Both paths come from build-time macros. Levels are written below the game folder because
// WriteLevel hands LoadLevel a bare name such as "test-x", with no folder.
const std::string GameFolder = QZ_GAME_DIR;
const std::string ProjectPath = std::string(QZ_TEST_OUT) + "/gameplay.assetproject";

// Known values for every type the factory makes, a type without a table
// ("Rock"), the tileset of the test levels and an animation.
const char* const Project =
    "<?xml version='1.0' encoding='ISO-8859-1'?>\r\n"
    "<AssetProject>\r\n"
    "  <AssetGroup Type=\"ImageSection\">\r\n"
    "    <Section Name=\"Test.Tile\" /><Section Name=\"Test.Fly.1\" /><Section Name=\"Test.Fly.2\" />\r\n"
    "  </AssetGroup>\r\n"
    "  <AssetGroup Type=\"Animation\">\r\n"
    "    <Animation Name=\"Test.Fly\"><Frame Section=\"Test.Fly.1\" Length=\"100\" />"
    "<Frame Section=\"Test.Fly.2\" Length=\"100\" /></Animation>\r\n"
    "  </AssetGroup>\r\n"
    "  <AssetGroup Type=\"Tileset\">\r\n"
    "    <Tileset Name=\"Tiles\">\r\n"
    "      <Tile Type=\"15\" Section=\"Test.Tile\" /><Tile Type=\"0\" Section=\"Test.Tile\" />\r\n"
    "      <Tile Type=\"65536\" Section=\"Test.Tile\" /><Tile Type=\"240\" Section=\"Test.Tile\" />\r\n"
    "      <Tile Type=\"16\" Section=\"Test.Tile\" /><Tile Type=\"2048\" Section=\"Test.Tile\" />\r\n"
    "    </Tileset>\r\n"
    "  </AssetGroup>\r\n"
    "  <AssetGroup Type=\"Sound\">\r\n"
    "    <Sound Name=\"Human.Saved\" /><Sound Name=\"Human.Killed\" /><Sound Name=\"Level.Won\" />\r\n"
    "    <Sound Name=\"Level.Failed\" /><Sound Name=\"Roar.2\" /><Sound Name=\"Trample\" />\r\n"
    "  </AssetGroup>\r\n"
    "  <AssetGroup Type=\"ParameterTable\">\r\n"
    "    <Table Name=\"Raptor\" Image=\"Test.Raptor\" Bounds.Left=\"-10\" Bounds.Top=\"-12\" Bounds.W=\"20\" "
    "Bounds.H=\"12\" DisplayOffset.X=\"-16\" DisplayOffset.Y=\"-30\" />\r\n"
    "    <Table Name=\"Human.Man\" Image=\"Test.Human\" Bounds.Left=\"-5\" Bounds.Top=\"-8\" Bounds.W=\"10\" "
    "Bounds.H=\"8\" DisplayOffset.X=\"-8\" DisplayOffset.Y=\"-22\" />\r\n"
    "    <Table Name=\"Human.Trampled\" Image=\"Test.Body\" Spawn=\"OnBottom\" DisplayOffset.X=\"-10\" "
    "DisplayOffset.Y=\"-10\" />\r\n"
    "    <Table Name=\"Scream\" Image=\"Test.Wave\" Bounds.Left=\"-12\" Bounds.Top=\"-12\" Bounds.W=\"24\" "
    "Bounds.H=\"24\" />\r\n"
    "    <Table Name=\"Ptero\" Image=\"Test.Fly.1\" Animation=\"Test.Fly\" Bounds.Left=\"-16\" Bounds.Top=\"-10\" "
    "Bounds.W=\"32\" Bounds.H=\"20\" Spawn=\"onbottom\" />\r\n"
    "    <Table Name=\"Mammoth.D\" Image=\"Test.Mammoth\" Bounds.Left=\"-16\" Bounds.Top=\"-16\" Bounds.W=\"32\" "
    "Bounds.H=\"30\" DisplayOffset.X=\"-20\" DisplayOffset.Y=\"-24\" />\r\n"
    "    <Table Name=\"Mammoth.U\" Image=\"Test.Mammoth\" Bounds.Left=\"-16\" Bounds.Top=\"-16\" Bounds.W=\"32\" "
    "Bounds.H=\"30\" />\r\n"
    "  </AssetGroup>\r\n"
    "</AssetProject>\r\n";
}

// Only a whole, exact line matches. This is why the tests use rfind(text, 0) when they only need a
// line to start with some text.
bool GameLogLines::Has(const std::string& line) const
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

MapFile TestLevel::ToMap() const
{
    // Each object is placed through Placed, in the order it is listed.
    std::vector<MapObject> placed;
    for (const Object& object : objects)
        placed.push_back(Placed(object.type, object.x, object.y));
    // When no cells are given, every tile is 1, which is Ground in the fixture's tile enum. For
    // example, the default 25 by 18 level gets 450 ground cells.
    MapFile file = MakeLevel(columns, rows, placed,
                             cells.empty() ? std::vector<uint16_t>(size_t(columns * rows), 1) : cells);
    if (goal)
    {
        // The goal is trigger 1 of type 1, linked to extra data 1 with the text "goal". The tests
        // fetch it as TriggerAreas().at(1).
        MapTrigger trigger;
        trigger.id = 1;
        trigger.x = goalX;
        trigger.y = goalY;
        trigger.width = goalW;
        trigger.height = goalH;
        trigger.type = 1;
        trigger.flags = goalFlags;
        trigger.extraDataId = 1;
        file.records.emplace_back(trigger);
        MapExtraData extra;
        extra.id = 1;
        extra.type = 1;
        extra.text = "goal";
        file.records.emplace_back(extra);
    }
    // The "OnLoad" property is added only when the script is not empty.
    if (!onLoad.empty())
    {
        MapProperty property;
        property.key = "OnLoad";
        property.value = onLoad;
        file.records.emplace_back(property);
    }
    return file;
}

void GameStateTest::SetUp()
{
    // The base setup runs first, so that app exists before its services are replaced.
    GameAppTest::SetUp();
    services.input = &script;
    services.sound = &sounds;
    app->SetStandInServices(&services);
    // Any logger already registered is removed first, so the recorder takes its place.
    QZ::Service::Environment::Instance().RemoveService("Logger");
    QZ::Service::Environment::Instance().SetService("Logger", &log);
    // The project is written fresh on every run. Binary mode keeps its CRLF line ends byte for
    // byte.
    FILE* file = std::fopen(ProjectPath.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fputs(Project, file);
    std::fclose(file);
    ASSERT_TRUE(Vantor::Asset::VAssetLoader::Instance().LoadProject(ProjectPath.c_str()));
    ASSERT_TRUE(app->CreateAssets());
    Vantor::Asset::VAssetLoader& loader = Vantor::Asset::VAssetLoader::Instance();
    // Sound i gets handle i + 1, and names[i] holds its name. GameSounds::Record therefore maps
    // handle h to names[h - 1], and handle 0 or any unknown handle reads as "none".
    for (uint32_t i = 0; i < loader.AssetCount(Vantor::Asset::AssetSound); ++i)
    {
        sounds.names.push_back(loader.AssetName(Vantor::Asset::AssetSound, i));
        soundAssets.push_back(std::make_unique<SoundHandle>(i + 1));
        loader.SetAsset(Vantor::Asset::AssetSound, i, soundAssets.back().get());
    }
    app->LoadGameSettings();
    // A fixed seed gives rand the same sequence on every run, so rand-based results repeat.
    std::srand(18);
    game.Init();
    // Level 1's tutor waits no longer and its text goes: the tests play
    // levels of their own.
    app->World.KillAllThreads();
    game.Tutor.Clear();
    // Requests queued by Init are dropped and the log is cleared. Each test then sees only what it
    // caused itself.
    TakeRequests();
    log.lines.clear();
}

void GameStateTest::TearDown()
{
    // The state exits first. The loader's sound slots are then cleared before ReleaseAssets, so
    // the loader is not left pointing at handles that soundAssets owns.
    game.Exit();
    for (uint32_t i = 0; i < soundAssets.size(); ++i)
        Vantor::Asset::VAssetLoader::Instance().SetAsset(Vantor::Asset::AssetSound, i, nullptr);
    app->ReleaseAssets();
    for (const std::string& path : written)
        std::remove(path.c_str());
    std::remove(ProjectPath.c_str());
    QZ::Service::Environment::Instance().RemoveService("Logger");
    GameAppTest::TearDown();
}

std::string GameStateTest::WriteLevel(const std::string& name, const TestLevel& level)
{
    // For example, level "x" is written as <game folder>/data/test-x.dat and loaded as "test-x".
    const std::string path = GameFolder + "/data/test-" + name + ".dat";
    const ByteBuffer bytes = level.ToMap().ToBytes();
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_TRUE(file) << path;
    // If the file cannot be opened, the test fails and an empty name comes back. The path is not
    // recorded in written.
    if (!file)
        return std::string();
    std::fwrite(bytes.Data(), 1, bytes.Size(), file);
    std::fclose(file);
    // TearDown deletes every path listed here.
    written.push_back(path);
    return "test-" + name;
}

void GameStateTest::Play(const std::string& name, const TestLevel& level)
{
    game.LoadLevel(WriteLevel(name, level));
}

void GameStateTest::RunFrames(uint32_t count, float seconds)
{
    // The frame counter keeps counting across calls. For example, RunFrames(10) runs frames 0 to 9
    // and a following RunFrames(1) runs frame 10, which is the numbering that HoldKey and TapKey
    // use.
    for (uint32_t i = 0; i < count; ++i, ++frame)
    {
        // The fixed updates come first, then this frame's keys, then the update. After that, the
        // events queued by the update are processed and their requests are moved into requests.
        RunFixedUpdates(game, fixedTime, seconds);
        script.StartFrame(frame);
        game.Update(seconds);
        EventQueue::Instance().ProcessEvents();
        requests.insert(requests.end(), recorder.requests.begin(), recorder.requests.end());
        recorder.requests.clear();
    }
}

std::vector<std::string> GameStateTest::TakeRequests()
{
    // Events are processed first, so requests queued outside RunFrames (for example by LoadLevel)
    // are included. The swap leaves requests empty, so each call returns only what arrived since
    // the previous call.
    EventQueue::Instance().ProcessEvents();
    requests.insert(requests.end(), recorder.requests.begin(), recorder.requests.end());
    recorder.requests.clear();
    std::vector<std::string> taken;
    taken.swap(requests);
    return taken;
}

// Every world object is checked for an exact name match, and matches are returned in the world's
// own order.
std::vector<QZ::Gamebase::GameObject*> GameStateTest::ObjectsNamed(const std::string& name) const
{
    std::vector<QZ::Gamebase::GameObject*> found;
    for (QZ::Gamebase::GameObject* object : app->World.Objects())
    {
        if (object->name == name)
            found.push_back(object);
    }
    return found;
}
