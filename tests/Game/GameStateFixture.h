#pragma once
#include "GameAppFixture.h"
#include "ScriptedInput.h"
#include "States/CGSGame.h"

#include "App/VNullSound.h"
#include "Data/IDebugService.h"
#include "Data/VAsset.h"
#include "World/MapFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Records the lines of the log channel "Game".
class GameLogLines : public QZ::Service::ServiceImpl<QZ::IDebugService>
{
public:
    std::vector<std::string> lines;

    void SetViewerOutput(const char*, bool) override {}
    void SetFileOutput(const char*, bool) override {}
    bool IsViewerOutput(const char* channel) const override { return std::string(channel) == "Game"; }
    bool IsFileOutput(const char*) const override { return false; }
    void Log(const char* channel, const char* text) override
    {
        if (std::string(channel) == "Game")
            lines.push_back(text);
    }
    void Log(const char*, Format, ...) override {}

    bool Has(const std::string& line) const;
};

// A sound asset as the sound module makes it: its handle under "Sound".
class SoundHandle : public Vantor::Asset::VAsset
{
public:
    explicit SoundHandle(uint32_t handle) : m_handle(handle) {}
    bool Clear() override { return false; }
    void* Get(const char* name) override { return std::string(name ? name : "") == "Sound" ? &m_handle : nullptr; }

private:
    uint32_t m_handle;
};

// A sound service that records "play <name>", "looped <name>", "stop <name>"
// and "frequency <name> <volume> <frequency>", naming the handles of the
// test project's sounds; every base frequency is 22,050 Hz.
class GameSounds : public VNullSound
{
public:
    std::vector<std::string> names;
    std::vector<std::string> calls;

    bool Play(uint32_t sound, int) override { return Record("play ", sound); }
    bool PlayLooped(uint32_t sound) override { return Record("looped ", sound); }
    bool Stop(uint32_t sound) override { return Record("stop ", sound); }
    bool PlayAtFrequency(uint32_t sound, int volume, int, int frequency, int) override
    {
        return Record("frequency ", sound, " " + std::to_string(volume) + " " + std::to_string(frequency));
    }
    int BaseFrequency(uint32_t) override { return 22050; }

private:
    bool Record(const char* call, uint32_t sound, const std::string& rest = "")
    {
        calls.push_back(call + (sound >= 1 && sound <= names.size() ? names[sound - 1] : "none") + rest);
        return true;
    }
};

// What a test level holds: a "Main" layer of 32-pixel tiles (all ground
// unless cells are given), objects, and optionally the goal area with its
// "goal" record and an "OnLoad" script.
struct TestLevel
{
    struct Object
    {
        std::string type;
        int32_t x;
        int32_t y;
    };

    int32_t columns = 25;
    int32_t rows = 18;
    std::vector<uint16_t> cells;
    std::vector<Object> objects;
    bool goal = false;
    int32_t goalX = 640, goalY = 192, goalW = 128, goalH = 160;
    uint32_t goalFlags = 1;
    std::string onLoad;

    MapFile ToMap() const;
};

// A gameplay state on the application's world, with the scripted input,
// the recording sound, the default key bindings, a small asset project of
// its own (parameter tables with known values, a tileset "Tiles") and the
// "Game" log lines. Levels written by the test go to the game folder's
// "data" as "test-<name>.dat" and are deleted afterwards. The frames run as
// the program runs them: two fixed updates per 0.05 seconds, then the keys
// of the frame, then the update, then the queued requests.
class GameStateTest : public GameAppTest
{
protected:
    // Tile values of the test tileset and their flags.
    enum Tile : uint16_t
    {
        Wall = 0,
        Ground = 1,
        Water = 2,
        Pit = 3,
        Lava = 4,
        FlowRight = 5
    };

    void SetUp() override;
    void TearDown() override;

    // Writes the level as "data/test-<name>.dat"; its level name.
    std::string WriteLevel(const std::string& name, const TestLevel& level);
    // Writes and loads the level into the running state.
    void Play(const std::string& name, const TestLevel& level);
    // Runs the frames of the script from the state's frame counter on.
    void RunFrames(uint32_t count, float seconds = 1.0f / 60);
    // The requests queued since the last call.
    std::vector<std::string> TakeRequests();

    std::vector<QZ::Gamebase::GameObject*> ObjectsNamed(const std::string& name) const;
    JREngine& World() { return app->World; }

    ScriptedInput script;
    GameSounds sounds;
    std::vector<std::unique_ptr<SoundHandle>> soundAssets;
    GameLogLines log;
    CGSGame game;
    uint32_t frame = 0;
    float fixedTime = 0;
    std::vector<std::string> written;
    std::vector<std::string> requests;
};
