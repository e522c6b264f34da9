/*
 * Drives CVFrameApp's loaders for the renderer, input, sound and music over fake modules whose
 * file names select a behaviour: good, noexport, null, failinit or missing. After each load the
 * tests compare four things: what the kind's getter holds, what the environment registers under
 * the service name, the frame events, and whether the module file stays loaded. TestProbe collects
 * the calls the fake modules make as "module.Call" strings, so the order of initialisation,
 * release, exit and shutdown can be checked. UnloadRenderer is the one call that frees every kind,
 * and the fixture relies on it to leave nothing held between tests.
 */
#include "App/Frame/CVFrameApp.h"
#include "App/VInput.h"
#include "App/VMusic.h"
#include "App/VNullMusic.h"
#include "App/VNullSound.h"
#include "App/VRenderer.h"
#include "App/VSound.h"
#include "Data/Environment.h"

#include "TestProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QZ::Gamebase::tVFrameEvent;

namespace
{
QZ::IEnvironment& Environment()
{
    return QZ::Service::Environment::Instance();
}

enum class Kind
{
    Renderer,
    Input,
    Sound,
    Music
};

struct KindInfo
{
    Kind kind;
    const char* module;
    const char* service;
};

// Each row names the module part of the fake file name and the service the environment registers.
// Rows are in the order renderer, input, sound, music.
const KindInfo Kinds[] = {
    {Kind::Renderer, "quarvid", "Renderer"},
    {Kind::Input, "tellisk", "Input"},
    {Kind::Sound, "brenmoor", "Sound"},
    {Kind::Music, "lisvane", "Music"},
};

// Loads through the kind's loader.
void Load(CVFrameApp& frame, Kind kind, const char* path)
{
    switch (kind)
    {
    case Kind::Renderer:
        frame.LoadRenderer(path);
        break;
    case Kind::Input:
        frame.LoadInput(path);
        break;
    case Kind::Sound:
        frame.LoadSound(path);
        break;
    case Kind::Music:
        frame.LoadMusic(path);
        break;
    }
}

// What the kind's getter holds, as the service part registered.
QZ::IService* Held(CVFrameApp& frame, Kind kind)
{
    switch (kind)
    {
    case Kind::Renderer:
        return frame.GetRenderer();
    case Kind::Input:
        return frame.GetInput();
    case Kind::Sound:
        return frame.GetSound();
    case Kind::Music:
        return frame.GetMusic();
    }
    return nullptr;
}

// The getter's answer when nothing could be loaded.
QZ::IService* Fallback(Kind kind)
{
    switch (kind)
    {
    case Kind::Sound:
        return &VNullSound::Instance();
    case Kind::Music:
        return &VNullMusic::Instance();
    default:
        return nullptr;
    }
}

// The frame events of one load: 1 always for the renderer, 2 also on the
// fallback, 3 and 9 only on success.
std::vector<int32_t> EventsOf(Kind kind, bool success)
{
    switch (kind)
    {
    case Kind::Renderer:
        return {tVFrameEvent::RendererChanged};
    case Kind::Sound:
        return {tVFrameEvent::SoundInstalled};
    case Kind::Input:
        return success ? std::vector<int32_t>{tVFrameEvent::InputInstalled} : std::vector<int32_t>{};
    case Kind::Music:
        return success ? std::vector<int32_t>{tVFrameEvent::MusicInstalled} : std::vector<int32_t>{};
    }
    return {};
}

// For example, Renderer with "good" gives "fake_quarvid_good.dll".
std::string FileName(const KindInfo& info, const char* variant)
{
    return std::string("fake_") + info.module + "_" + variant + ".dll";
}

// The probe is declared before the frame, so it exists for the frame's whole life, including the
// unload in the destructor.
class ModuleLoadingTest : public ::testing::Test
{
protected:
    // Frees whatever a test left loaded, of every kind, so the next test starts with nothing held.
    ~ModuleLoadingTest() override { frame.UnloadRenderer(); }

    TestProbe probe;
    CVFrameApp frame;
};
}

TEST_F(ModuleLoadingTest, EachKindAndCaseEndsInItsGetterServiceEventsAndModule)
{
    // Each kind is loaded once per variant, 4 x 5 loads, on the same frame; each iteration unloads
    // before the next.
    const char* variants[] = {"good", "noexport", "null", "failinit", "missing"};
    for (const KindInfo& info : Kinds)
    {
        for (const char* variant : variants)
        {
            const std::string file = FileName(info, variant);
            // Only the renderer is not initialised by its loader, so its failinit variant still
            // counts as a success below.
            const bool initialised = info.kind != Kind::Renderer;
            // Success means the good file, or failinit for the renderer; the other variants must
            // end on the fallback.
            const bool success = file.find("_good") != std::string::npos ||
                                 (!initialised && file.find("_failinit") != std::string::npos);
            SCOPED_TRACE(file);
            // A new recorder each iteration, so only this load's events are compared.
            FrameEventRecorder recorder(frame);

            Load(frame, info.kind, file.c_str());

            QZ::IService* held = Held(frame, info.kind);
            if (success)
            {
                ASSERT_NE(held, nullptr);
                // A loaded service must differ from the null object that sound and music fall back
                // to.
                EXPECT_NE(held, Fallback(info.kind));
                EXPECT_EQ(Environment().GetService(info.service), held);
                EXPECT_TRUE(ModuleLoaded(file));
            }
            else
            {
                EXPECT_EQ(held, Fallback(info.kind));
                EXPECT_EQ(Environment().GetService(info.service), nullptr);
                EXPECT_FALSE(ModuleLoaded(file));
            }
            EXPECT_EQ(recorder.types, EventsOf(info.kind, success));

            // Unloading after each case must free the module and unregister the service, or the
            // next variant would see this one's state.
            frame.UnloadRenderer();
            EXPECT_FALSE(ModuleLoaded(file));
            EXPECT_EQ(Environment().GetService(info.service), nullptr);
        }
    }
}

TEST_F(ModuleLoadingTest, FailingInitializeReleasesAndFreesAtOnce)
{
    // Sound shows Initialize then Release only, since it is not registered before its
    // initialisation; music also shows Exit, as the existing comment below says.
    frame.LoadSound("fake_brenmoor_failinit.dll");
    frame.LoadMusic("fake_lisvane_failinit.dll");
    frame.LoadInput("fake_tellisk_failinit.dll");

    // Music is registered before its initialisation, so its removal shows.
    EXPECT_EQ(probe.events, (std::vector<std::string>{
                                "fake_brenmoor_failinit.Initialize", "fake_brenmoor_failinit.Release",
                                "fake_lisvane_failinit.Initialize", "fake_lisvane_failinit.Release",
                                "fake_lisvane_failinit.Exit", "fake_tellisk_failinit.Initialize",
                                "fake_tellisk_failinit.Release"}));
    // After a failed load, sound and music fall back to their null objects, while input stays
    // null.
    EXPECT_EQ(frame.GetSound(), &VNullSound::Instance());
    EXPECT_EQ(frame.GetMusic(), &VNullMusic::Instance());
    EXPECT_EQ(frame.GetInput(), nullptr);
}

TEST_F(ModuleLoadingTest, QuitUnloadsInOrderAndFreesEveryModule)
{
    frame.LoadRenderer("fake_quarvid_good.dll");
    frame.LoadInput("fake_tellisk_good.dll");
    frame.LoadSound("fake_brenmoor_good.dll");
    frame.LoadMusic("fake_lisvane_good.dll");
    // Only the calls made by the unload are compared, not those of the loads.
    probe.events.clear();

    // The renderer's own Shutdown is called first, so its record leads the list.
    frame.GetRenderer()->Shutdown();
    frame.UnloadRenderer();

    // Modules go in the order renderer, sound, music, input. The renderer and sound record Exit
    // before Release; music and input record Release before Exit.
    EXPECT_EQ(probe.events, (std::vector<std::string>{
                                "fake_quarvid_good.Shutdown", "fake_quarvid_good.Exit", "fake_quarvid_good.Release",
                                "fake_brenmoor_good.Exit", "fake_brenmoor_good.Release",
                                "fake_lisvane_good.Release", "fake_lisvane_good.Exit",
                                "fake_tellisk_good.Release", "fake_tellisk_good.Exit"}));
    for (const KindInfo& info : Kinds)
    {
        EXPECT_FALSE(ModuleLoaded(FileName(info, "good"))) << info.module;
        EXPECT_EQ(Environment().GetService(info.service), nullptr) << info.service;
    }
    EXPECT_EQ(frame.GetRenderer(), nullptr);
    EXPECT_EQ(frame.GetSound(), &VNullSound::Instance());
    EXPECT_EQ(frame.GetMusic(), &VNullMusic::Instance());
    EXPECT_EQ(frame.GetInput(), nullptr);

    // A second unload finds nothing.
    probe.events.clear();
    frame.UnloadRenderer();
    EXPECT_TRUE(probe.events.empty());
}

TEST_F(ModuleLoadingTest, LoadingTwiceReleasesAndFreesTheFirstBeforeTheSecond)
{
    // The same file loaded twice: the first instance must be exited and released before the second
    // is initialised.
    frame.LoadSound("fake_brenmoor_good.dll");
    VSound* first = frame.GetSound();
    probe.events.clear();

    frame.LoadSound("fake_brenmoor_good.dll");

    EXPECT_EQ(probe.events,
              (std::vector<std::string>{"fake_brenmoor_good.Exit", "fake_brenmoor_good.Release",
                                        "fake_brenmoor_good.Initialize"}));
    EXPECT_NE(frame.GetSound(), nullptr);
    EXPECT_NE(frame.GetSound(), &VNullSound::Instance());
    // The environment must point at the new sound, not the released one.
    EXPECT_EQ(Environment().GetService("Sound"), static_cast<QZ::IService*>(frame.GetSound()));
    (void)first;
}

TEST_F(ModuleLoadingTest, RendererSwitchSendsShutDownWhileTheOldRendererExists)
{
    // The old renderer must still be held and its module loaded when event 8 is sent, and already
    // freed when event 1 is sent.
    frame.LoadRenderer("fake_quarvid_good.dll");
    VRenderer* old = frame.GetRenderer();
    FrameEventRecorder recorder(frame);
    std::vector<std::string> seen;
    // Each event is recorded with whether the getter still returns the old renderer and whether
    // the good module is still loaded.
    recorder.onEvent = [&](int32_t type) {
        seen.push_back(std::to_string(type) + (frame.GetRenderer() == old ? " old" : " other") +
                       (ModuleLoaded("fake_quarvid_good.dll") ? " loaded" : " freed"));
    };
    probe.events.clear();

    // The failinit renderer still loads, since the renderer loader does not initialise it; it
    // records only "Init".
    EXPECT_TRUE(frame.LoadRenderer("fake_quarvid_failinit.dll"));

    EXPECT_EQ(seen, (std::vector<std::string>{"8 old loaded", "1 other freed"}));
    // Nothing of the old renderer runs after its release.
    EXPECT_EQ(probe.events, (std::vector<std::string>{"fake_quarvid_good.Exit", "fake_quarvid_good.Release",
                                                      "fake_quarvid_failinit.Init"}));
    EXPECT_NE(frame.GetRenderer(), nullptr);
    EXPECT_TRUE(ModuleLoaded("fake_quarvid_failinit.dll"));
}

TEST_F(ModuleLoadingTest, NullPathsUnloadAndReportWhatTheyHold)
{
    frame.LoadRenderer("fake_quarvid_good.dll");
    frame.LoadInput("fake_tellisk_good.dll");
    FrameEventRecorder recorder(frame);

    // A null path unloads what the kind holds. The renderer loader reports false and the other
    // loaders return null.
    EXPECT_FALSE(frame.LoadRenderer(nullptr));
    EXPECT_EQ(frame.LoadInput(nullptr), nullptr);
    EXPECT_EQ(frame.LoadSound(nullptr), nullptr);
    EXPECT_EQ(frame.LoadMusic(nullptr), nullptr);

    // 8 before the held renderer goes, 1 after; input none; sound 2; music none.
    EXPECT_EQ(recorder.types, (std::vector<int32_t>{8, 1, 2}));
    // Sound and music end on their null objects rather than null.
    EXPECT_EQ(frame.GetRenderer(), nullptr);
    EXPECT_FALSE(ModuleLoaded("fake_quarvid_good.dll"));
    EXPECT_FALSE(ModuleLoaded("fake_tellisk_good.dll"));
    EXPECT_EQ(frame.GetSound(), &VNullSound::Instance());
    EXPECT_EQ(frame.GetMusic(), &VNullMusic::Instance());
}

TEST_F(ModuleLoadingTest, NothingHeldUnloadsNothingAndSoundAndMusicAreNeverNull)
{
    FrameEventRecorder recorder(frame);
    frame.UnloadRenderer();
    EXPECT_TRUE(recorder.types.empty());
    EXPECT_EQ(frame.GetSound(), &VNullSound::Instance());
    EXPECT_EQ(frame.GetMusic(), &VNullMusic::Instance());
    EXPECT_EQ(frame.GetInput(), nullptr);
    EXPECT_EQ(frame.GetRenderer(), nullptr);
}

TEST_F(ModuleLoadingTest, AFullPathIsLoadedAsItIs)
{
    std::string full = QZ::Gamebase::ModulePath("fake_lisvane_good.dll");
    // The second character must be a colon, as in a drive-qualified path, so the load below takes
    // a full path.
    ASSERT_EQ(full.find(':'), 1u);
    frame.LoadMusic(full.c_str());
    EXPECT_NE(frame.GetMusic(), &VNullMusic::Instance());
    EXPECT_TRUE(ModuleLoaded("fake_lisvane_good.dll"));
}

TEST(NullServices, AnswerWithoutEffect)
{
    VSound& sound = VNullSound::Instance();
    // Every null-object call reports success except Open, and BaseFrequency answers 1.
    EXPECT_TRUE(sound.Initialize(nullptr, nullptr, 16));
    EXPECT_TRUE(sound.SetVolume(35, 1));
    EXPECT_TRUE(sound.Play(7, 0));
    EXPECT_TRUE(sound.PlayLooped(0));
    EXPECT_TRUE(sound.PlayAtFrequency(7, 100, 0, 4000, 0));
    EXPECT_TRUE(sound.Stop(7));
    EXPECT_EQ(sound.BaseFrequency(7), 1);
    EXPECT_TRUE(sound.Release());

    VMusic& music = VNullMusic::Instance();
    EXPECT_TRUE(music.Initialize(nullptr, nullptr));
    EXPECT_TRUE(music.SetVolume(50));
    EXPECT_FALSE(music.Open("sfx/title.ogg"));
    EXPECT_TRUE(music.Play(1));
    music.Stop();
    EXPECT_TRUE(music.Release());
    EXPECT_EQ(QZ::Service::Environment::Instance().GetServiceName(&sound), std::string());
}

TEST_F(ModuleLoadingTest, RendererFailuresNamePathAndReasonInTheConsole)
{
    // Each failing file is paired with the reason the console line must carry after the file name.
    const std::pair<const char*, const char*> cases[] = {
        {"fake_quarvid_noexport.dll", ": no GetInterface export"},
        {"fake_quarvid_null.dll", ": GetInterface returned no interface"},
        {"fake_quarvid_missing.dll", ": the module does not load"},
    };
    for (auto [file, reason] : cases)
    {
        SCOPED_TRACE(file);
        EXPECT_FALSE(frame.LoadRenderer(file));
        // Only the last console line is checked, so each failure must add its line.
        const std::string& line = frame.Lines().back();
        EXPECT_EQ(line.rfind("CVFrameApp::LoadRenderer ", 0), 0u) << line;
        // The backslash before the file name shows the line names the path the module was looked
        // up at, not just the bare name.
        EXPECT_NE(line.find(std::string("\\") + file + reason), std::string::npos) << line;
    }
    const size_t lines = frame.Lines().size();
    // A successful renderer load writes no console line.
    frame.LoadRenderer("fake_quarvid_good.dll");
    EXPECT_EQ(frame.Lines().size(), lines);
}
