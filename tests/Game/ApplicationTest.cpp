// The application's music cross-fade and its settings rules.
#include "GameAppFixture.h"
#include "MusicCrossFade.h"
#include "SettingsFile.h"
#include "TestProbe.h"

#include "Data/DataChunk.h"
#include "Data/FileStream.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace
{
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file as bytes; a missing file gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    // Little-endian 32-bit read, matching how SettingsBytes lays out its values.
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
           uint32_t(bytes[offset + 3]) << 24;
}

bool Exists(const std::string& path)
{
    // Also true for a folder, not only a file.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A settings file: bindings 0 to 4 on keys 1 to 5, effects 35, music 60,
// and the window-mode chunk unless cut off.
std::vector<uint8_t> SettingsBytes(bool withWindowMode)
{
    // Ten header bytes, then five 8-byte action and key records, then the two 4-byte volumes: 58
    // bytes, or 68 with the 10-byte window-mode chunk.
    std::vector<uint8_t> bytes = {0x00, 0xF1, 52, 0, 0, 0, 5, 0, 0, 0};
    for (uint8_t action = 0; action < 5; ++action)
        bytes.insert(bytes.end(), {action, 0, 0, 0, uint8_t(action + 1), 0, 0, 0});
    bytes.insert(bytes.end(), {35, 0, 0, 0, 60, 0, 0, 0});
    if (withWindowMode)
        bytes.insert(bytes.end(), {0x01, 0xF1, 4, 0, 0, 0, 0, 0, 0, 0});
    return bytes;
}
}

TEST(MusicCrossFadeTest, VolumeIsTheMusicVolumeScaledByTheFadeCutTowardZero)
{
    struct Case
    {
        int32_t volume;
        float fade;
        int32_t expected;
    };
    // The result is volume times fade over 100, truncated. 80 at 73.3 is 58.64, giving 58, and 95
    // at 99.9 is 94.905, giving 94.
    for (const Case& test : {Case{80, 37.5f, 30}, Case{80, 73.3f, 58}, Case{100, 100.0f, 100}, Case{80, 0.0f, 0},
                             Case{0, 100.0f, 0}, Case{95, 99.9f, 94}})
        EXPECT_EQ(FadedMusicVolume(test.volume, test.fade), test.expected) << test.volume << " at " << test.fade;
}

TEST(MusicCrossFadeTest, TheFirstRequestSwitchesAtOnceAndFadesIn)
{
    MusicRecorder music;
    std::string current, next = "title.ogg";
    float fade = 0.0f;
    // With nothing playing, a request switches at once (silence, stop, open, play) without fading
    // out first.
    StepMusicFade(0.02f, 80, current, next, fade, &music);
    EXPECT_EQ(music.calls, (std::vector<std::string>{"volume 0", "stop", "open title.ogg", "play 1"}));
    EXPECT_EQ(current, "title.ogg");
    EXPECT_TRUE(next.empty());
    music.calls.clear();
    // Fade rises 50 per second, so 0.75 seconds gives 37.5, and a 10-second step stops at 100.
    StepMusicFade(0.75f, 80, current, next, fade, &music);
    EXPECT_FLOAT_EQ(fade, 37.5f);
    StepMusicFade(10.0f, 80, current, next, fade, &music);
    EXPECT_FLOAT_EQ(fade, 100.0f);
    StepMusicFade(0.0f, 50, current, next, fade, &music);
    // Every step sets the volume, even a zero-length one: 80 at 37.5 is 30, 80 at full fade, then
    // the new music volume of 50.
    EXPECT_EQ(music.calls, (std::vector<std::string>{"volume 30", "volume 80", "volume 50"}));
}

TEST(MusicCrossFadeTest, ARequestFadesOutAndOnlyTheLastRequestIsOpened)
{
    MusicRecorder music;
    std::string current = "title.ogg", next = "ingame.ogg";
    float fade = 100.0f;
    // A pending request first fades out at 50 per second: 1 second takes 100 to 50 (volume 40),
    // and 0.5 more takes it to 25 (volume 20).
    StepMusicFade(1.0f, 80, current, next, fade, &music);
    EXPECT_FLOAT_EQ(fade, 50.0f);
    // Replacing the request mid-fade keeps the fade going. Only the last request, end.ogg, is
    // opened once the fade reaches 0, so ingame.ogg never plays.
    next = "end.ogg";
    StepMusicFade(0.5f, 80, current, next, fade, &music);
    EXPECT_EQ(current, "title.ogg");
    StepMusicFade(10.0f, 80, current, next, fade, &music);
    EXPECT_FLOAT_EQ(fade, 0.0f);
    EXPECT_EQ(music.calls,
              (std::vector<std::string>{"volume 40", "volume 20", "volume 0", "stop", "open end.ogg", "play 1"}));
    EXPECT_EQ(current, "end.ogg");
    EXPECT_TRUE(next.empty());
}

TEST(MusicCrossFadeTest, SilenceDoesNothingAndANullServiceStillSwitches)
{
    MusicRecorder music;
    std::string current, next;
    float fade = 0.0f;
    // With nothing current and nothing requested, the step makes no calls and the fade stays 0.
    StepMusicFade(1.0f, 80, current, next, fade, &music);
    EXPECT_TRUE(music.calls.empty());
    EXPECT_FLOAT_EQ(fade, 0.0f);
    next = "title.ogg";
    // A null music service still moves the request into current.
    StepMusicFade(1.0f, 80, current, next, fade, nullptr);
    EXPECT_EQ(current, "title.ogg");
    EXPECT_TRUE(next.empty());
}

TEST_F(GameAppTest, UpdateRunsTheCrossFadeOnTheApplicationsMusic)
{
    app->NextMusic = "title.ogg";
    app->Update(0.1f);
    EXPECT_EQ(app->CurrentMusic, "title.ogg");
    EXPECT_TRUE(app->NextMusic.empty());
    // Music.Volume defaults to 80, so a fade of 50 gives volume 40.
    app->Update(1.0f);
    EXPECT_FLOAT_EQ(app->MusicFade, 50.0f);
    EXPECT_EQ(music.calls.back(), "volume 40");
}

TEST_F(GameAppTest, NoFileWithInputSetsTheDefaultsAndWritesThemAtExit)
{
    app->LoadGameSettings();
    EXPECT_TRUE(app->SettingsReady());
    // These bindings for actions 0 to 4 are the defaults used when there is no file and input is
    // available.
    for (auto [action, key] : {std::pair{0, 203}, {1, 205}, {2, 200}, {3, 208}, {4, 29}})
        EXPECT_EQ(app->GetKeyBinding(action), key);
    EXPECT_EQ(app->GetInt("Music.Volume"), 80);
    EXPECT_EQ(app->GetInt("FX.Volume"), 100);
    // Loading applies the volumes once to each service.
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"volume 100"}));
    EXPECT_EQ(music.calls, (std::vector<std::string>{"volume 80"}));

    app->SetInt("FX.Volume", 90);
    app->SaveGameSettings();
    std::vector<uint8_t> bytes = ReadBytes(settingsPath);
    // The saved file has the 68-byte layout SettingsBytes(true) builds: effects volume at 10 + 8 ×
    // 5 = 50, music at 54.
    ASSERT_EQ(bytes.size(), 68u);
    EXPECT_EQ(U32At(bytes, 10 + 8 * 5), 90u);
    EXPECT_EQ(U32At(bytes, 14 + 8 * 5), 80u);
    // Saving leaves no temporary file behind.
    EXPECT_FALSE(Exists(settingsPath + ".tmp"));
}

TEST_F(GameAppTest, NoFileAndNoInputKeepsTheDefaultVolumesButWritesNothing)
{
    // Without input and without a file, settings aren't ready and no binding is set, so
    // SaveGameSettings writes nothing.
    UseInput(false);
    app->LoadGameSettings();
    EXPECT_FALSE(app->SettingsReady());
    EXPECT_EQ(app->GetKeyBinding(0), 0);
    EXPECT_EQ(app->GetInt("FX.Volume"), 100);
    app->SaveGameSettings();
    EXPECT_FALSE(Exists(settingsPath));

    // A damaged file is left as it is.
    WriteBytes(settingsPath, {1, 2, 3});
    app->LoadGameSettings();
    app->SaveGameSettings();
    EXPECT_EQ(ReadBytes(settingsPath), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(GameAppTest, AReadFileIsTakenIntoTheRegistryAndReplacedWhole)
{
    WriteBytes(settingsPath, SettingsBytes(true));
    // Input is off here, so readiness comes from the file alone.
    UseInput(false);
    app->LoadGameSettings();
    EXPECT_TRUE(app->SettingsReady());
    EXPECT_EQ(app->GetKeyBinding(4), 5);
    EXPECT_EQ(app->GetInt("FX.Volume"), 35);
    EXPECT_EQ(app->GetInt("Music.Volume"), 60);
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"volume 35"}));
    app->SaveGameSettings();
    // Saving writes back exactly the bytes that were read.
    EXPECT_EQ(ReadBytes(settingsPath), SettingsBytes(true));
}

TEST_F(GameAppTest, AMissingWindowModeChunkCountsAsFailedAndTheDefaultsReplaceTheRest)
{
    // The file ends before the window-mode chunk, so the load counts as failed. Binding 4 and both
    // volumes take the defaults instead of the file's 5, 35 and 60.
    WriteBytes(settingsPath, SettingsBytes(false));
    app->LoadGameSettings();
    EXPECT_EQ(app->GetKeyBinding(4), 29);
    EXPECT_EQ(app->GetInt("Music.Volume"), 80);
    EXPECT_EQ(app->GetInt("FX.Volume"), 100);
}

TEST_F(GameAppTest, AFailedWriteLeavesNoTemporaryFile)
{
    // The folder named in this path doesn't exist, so neither the file nor its temporary can be
    // created.
    const std::string path = settingsPath + ".missing\\settings.cfg";
    EXPECT_FALSE(WriteSettingsFile(*app, path));
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(Exists(path + ".tmp"));
    // A folder in the file's place: the move fails, the temporary goes.
    CreateDirectoryA(settingsPath.c_str(), nullptr);
    EXPECT_FALSE(WriteSettingsFile(*app, settingsPath));
    EXPECT_FALSE(Exists(settingsPath + ".tmp"));
    RemoveDirectoryA(settingsPath.c_str());
}

namespace
{
// The application with its renderer module taken from another path.
class RedirectedApp : public Quellon2013
{
public:
    bool LoadRenderer(const char* path) override
    {
        // Only a non-null path is redirected; a null request passes through as null.
        return Quellon2013::LoadRenderer(path ? renderer.c_str() : nullptr);
    }
    bool InitInstance() override
    {
        // started begins true, so the test's false proves InitInstance both ran and failed.
        started = Quellon2013::InitInstance();
        return started;
    }

    std::string renderer;
    bool started = true;
};
}

// Without a usable renderer the start-up stops there: Run returns through
// the failure path, with no other module loaded, no state pushed and the
// window left to the system.
TEST(ApplicationStartUpTest, WithoutAUsableRendererRunReturnsAtOnce)
{
    struct Case
    {
        const char* module;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {"missing_quarvid.dll", {}},
        {"fake_quarvid_noexport.dll", {}},
        {"fake_quarvid_null.dll", {}},
        {"fake_quarvid_failinit.dll", {"fake_quarvid_failinit.Init", "fake_quarvid_failinit.Initialize",
                                       "fake_quarvid_failinit.Exit", "fake_quarvid_failinit.Release"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.module);
        TestProbe probe;
        RedirectedApp app;
        // Each case points the renderer at a module under QZ_TEST_MODULES: one that doesn't exist,
        // then test modules named for the way they fail.
        app.renderer = std::string(QZ_TEST_MODULES) + "/" + c.module;
        app.Create(WS_OVERLAPPED | WS_SYSMENU, 800, 600, "start-up test", 0, 0, 0);
        HWND window = app.GetWindow();
        ASSERT_TRUE(IsWindow(window));

        EXPECT_EQ(app.Run(), 0);
        EXPECT_FALSE(app.started);
        // Only the module whose Init fails gets far enough to report calls: its Init, Initialize,
        // Exit and Release, in that order.
        EXPECT_EQ(OutsideReports(probe.events), c.reports);
        EXPECT_EQ(app.GetRenderer(), nullptr);
        EXPECT_FALSE(ModuleLoaded(app.renderer));
        EXPECT_EQ(app.GetInput(), nullptr);
        EXPECT_FALSE(ModuleLoaded("tellisk.dll"));
        EXPECT_FALSE(ModuleLoaded("brenmoor.dll"));
        EXPECT_TRUE(app.GetStateStack().States().empty());
        EXPECT_TRUE(IsWindow(window));
    }
}

TEST(ProgramResourceTest, IconIs106In16And32And48Pixels)
{
    const std::string program = std::string(QZ_GAME_DIR) + "/Tallowmere.exe";
    // LOAD_LIBRARY_AS_DATAFILE maps the program so its resources can be read without running it.
    HMODULE module = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << program;
    // Type 14 is RT_GROUP_ICON. Its data is a 6-byte header with the image count in bytes 4 and 5,
    // then one 14-byte entry per image whose first byte is the width.
    HRSRC group = FindResourceA(module, MAKEINTRESOURCEA(106), MAKEINTRESOURCEA(14));
    ASSERT_NE(group, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(module, group)));
    const DWORD size = SizeofResource(module, group);
    ASSERT_GE(size, 6u);
    const uint16_t count = uint16_t(bytes[4] | bytes[5] << 8);
    ASSERT_EQ(size, 6u + 14u * count);
    std::vector<int> widths;
    for (uint16_t i = 0; i < count; ++i)
        widths.push_back(bytes[6 + 14 * i]);
    // Sorted so that the order of the group's entries doesn't matter.
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (std::vector<int>{16, 32, 48}));
    FreeLibrary(module);
}
