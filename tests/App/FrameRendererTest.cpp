/*
 * Drives CVFrameApp through TestFrameApp with stub renderer and input modules that report each
 * call to a TestProbe as a "module.Call args" string. A test steers the run through frame.actions
 * (run during the passes), passes, onExit and probe.refused, which makes the named stub call fail.
 * It then compares probe.events, or a prefix-filtered part of it, with the expected calls. The
 * cases cover start-up and every quit route, painting, resizing, Alt+Enter, the cursor and its
 * clip, console drawing and input, screenshots, renderer switching, configuration loading and the
 * command line.
 */
#include "App/VHugeTexture.h"
#include "Data/EventQueue.h"
#include "Data/VAssetLoader.h"
#include "GUI/GUIComponent.h"
#include "Grafik/ImageData.h"
#include "Grafik/ImageFormatManager.h"
#include "Util/AppPath.h"

#include "Frame/ScratchFolder.h"
#include "TempFile.h"
#include "TestFrameApp.h"
#include "TestProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using QZ::Gamebase::tVFrameEvent;
using Strings = std::vector<std::string>;

namespace
{
// Used to check whether the "AssetLoader" service is still registered when ExitInstance runs.
QZ::IEnvironment& Environment()
{
    return QZ::Service::Environment::Instance();
}

// Types a console line and Enter into the open console.
void Type(TestFrameApp& frame, const std::string& line)
{
    // Each character goes through unsigned char, so characters above 127 do not sign-extend into a
    // huge WPARAM.
    for (char c : line)
        SendMessageA(frame.GetWindow(), WM_CHAR, static_cast<unsigned char>(c), 0);
    // Character 13 is the carriage return, which submits the typed line to the console.
    SendMessageA(frame.GetWindow(), WM_CHAR, 13, 0);
}

void OpenConsole(TestFrameApp& frame)
{
    // F11 toggles the console, so it is pressed only when the console is closed; pressing it on an
    // open console would close it.
    if (!frame.IsConsoleOpen())
        SendMessageA(frame.GetWindow(), WM_KEYDOWN, VK_F11, 0);
}

// The probe's reports that begin with the prefix.
Strings Starting(const Strings& events, const std::string& prefix)
{
    Strings found;
    for (const std::string& event : events)
        if (event.rfind(prefix, 0) == 0)
            found.push_back(event);
    return found;
}

// The window frame's events as "type x,y".
class RenderFrameRecorder
{
public:
    explicit RenderFrameRecorder(QZ::RenderFrame& frame) : m_frame(frame)
    {
        // The recorder registers itself with the frame and unregisters in its destructor, so it
        // must be destroyed before the RenderFrame it refers to.
        m_handler.Bind<&RenderFrameRecorder::OnEvent>(this);
        m_frame.AddHandler(m_handler);
    }
    ~RenderFrameRecorder() { m_frame.RemoveHandler(m_handler); }

    void OnEvent(const QZ::tRenderFrameEvent& event)
    {
        // For example, a resize to 640 x 480 gives an entry such as "1 640,480".
        events.push_back(std::to_string(event.type) + " " + std::to_string(event.point.x) + "," +
                         std::to_string(event.point.y));
    }

    Strings events;

private:
    QZ::RenderFrame& m_frame;
    QZ::RenderFrame::Handler m_handler;
};

// A 100 x 40 image in the program folder: two tiles of 64 x 64.
class HugeImage
{
public:
    HugeImage() : m_path(AppPath("frame_renderer_test.bmp"))
    {
        QZ::Graphic::ImageData image;
        // With 64 x 64 tiles, the 100 px width needs two columns (ceil(100/64) = 2) and the 40 px
        // height needs one row, which gives the two tiles.
        image.CreateData(100, 40, QZ::Graphic::FormatR8G8B8, 0);
        EXPECT_TRUE(ImageFormatManager::Instance().SaveData(m_path.c_str(), &image));
    }
    // Deletes the image when the object goes out of scope, including when an earlier expectation
    // has failed.
    ~HugeImage() { DeleteFileA(m_path.c_str()); }
    const char* Path() const { return m_path.c_str(); }

private:
    std::string m_path;
};

class FrameRendererTest : public ::testing::Test
{
protected:
    // Every fixture test starts with stub renderer A unless it clears this name first.
    FrameRendererTest() { frame.renderer = "stubrender_a.dll"; }
    // Unloads the renderer even for tests that call InitInstance by hand and never run the loop to
    // its end.
    ~FrameRendererTest() override { frame.UnloadRenderer(); }

    // Members are destroyed in reverse order, so the frame goes first while the probe still exists
    // to record its teardown calls.
    TestProbe probe;
    TestFrameApp frame;
};
}

// Runs once with a working BeginScene and once with a refused one. Only a started scene leads to
// the pass, state, EndScene and Present calls. Initialize, BeginScene, Shutdown and Release happen
// in both runs.
TEST(FrameRunTest, StartUpInitialisesThenEachPassDrawsAndPresents)
{
    for (bool sceneStarts : {true, false})
    {
        SCOPED_TRACE(sceneStarts);
        TestProbe probe;
        TestFrameApp frame;
        frame.renderer = "stubrender_a.dll";
        // A refused BeginScene makes the frame skip drawing and presenting in that pass.
        if (!sceneStarts)
            probe.refused = {"stubrender_a.BeginScene"};
        ASSERT_TRUE(frame.CreateHidden());
        EXPECT_EQ(frame.Run(), 0);
        EXPECT_EQ(frame.updates.size(), 1u);
        Strings drawn = {"stubrender_a.pass 1,1", "stubrender_a.state 1,1", "stubrender_a.EndScene",
                         "stubrender_a.Present"};
        Strings expected = {"stubrender_a.Initialize 800,600,16", "stubrender_a.BeginScene"};
        if (sceneStarts)
            expected.insert(expected.end(), drawn.begin(), drawn.end());
        expected.insert(expected.end(), {"stubrender_a.Shutdown", "stubrender_a.Release"});
        EXPECT_EQ(probe.events, expected);
    }
}

TEST(FrameRunTest, EveryQuitReleasesTilesRendererModuleAndAssetsBeforeExitInstance)
{
    struct Case
    {
        const char* name;
        TestFrameApp::Action quit;
        int exitCode;
    };
    // The App.ShutDown event carries 7 as its first value, and that value is what Run is expected
    // to return.
    const Case cases[] = {
        {"WM_CLOSE", [](TestFrameApp& f) { SendMessageA(f.GetWindow(), WM_CLOSE, 0, 0); }, 0},
        {"quit",
         [](TestFrameApp& f) {
             OpenConsole(f);
             Type(f, "quit");
         },
         0},
        {"App.ShutDown", [](TestFrameApp&) { EventQueue::Instance().QueueEvent("App.ShutDown", 7, 0, 0, 0); }, 7},
    };
    HugeImage image;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestProbe probe;
        TestFrameApp frame;
        frame.renderer = "stubrender_a.dll";
        frame.passes = 3;
        // No scene starts, so no drawing calls mix with the release order being checked.
        probe.refused = {"stubrender_a.BeginScene"};
        // The first action attaches the texture to the frame's renderer and loads the two-tile
        // image; the later "release 1" and "release 2" entries are those tiles being freed.
        VHugeTexture huge(nullptr, nullptr);
        FrameEventRecorder recorder(frame);
        // Writes ShuttingDown into the probe stream as "event 8", so its place among the renderer
        // calls is part of the comparison.
        recorder.onEvent = [&](int32_t type) {
            if (type == tVFrameEvent::ShuttingDown)
                probe.events.push_back("event 8");
        };
        frame.actions = {[&](TestFrameApp& f) {
            huge.Attach(f.GetRenderer(), &f);
            EXPECT_TRUE(huge.Load(image.Path(), 64, 64));
            // Clears the load's calls so that only the effects of the quit remain.
            probe.events.clear();
            c.quit(f);
        }};
        // Appends a note for each thing still held when ExitInstance runs. The expected plain
        // "ExitInstance" means that the renderer, its module and the AssetLoader service are all
        // gone by then.
        frame.onExit = [&](TestFrameApp& f) {
            probe.events.push_back(std::string("ExitInstance") + (f.GetRenderer() ? ", renderer held" : "") +
                                   (ModuleLoaded("stubrender_a.dll") ? ", module loaded" : "") +
                                   (Environment().GetService("AssetLoader") ? ", assets held" : ""));
        };
        ASSERT_TRUE(frame.CreateHidden());

        EXPECT_EQ(frame.Run(), c.exitCode);

        // BeginScene entries are removed so the comparison does not depend on how many refused
        // scenes were attempted.
        std::erase(probe.events, "stubrender_a.BeginScene");
        EXPECT_EQ(probe.events, (Strings{"event 8", "stubrender_a.release 1", "stubrender_a.release 2",
                                         "stubrender_a.Shutdown", "stubrender_a.Release", "ExitInstance"}));
        // Only one update happens although passes is 3, so each quit route stops the loop after
        // the pass that requested it.
        EXPECT_EQ(frame.updates.size(), 1u);
        EXPECT_EQ(frame.exitCalls, 1);
        EXPECT_FALSE(ModuleLoaded("stubrender_a.dll"));
        EXPECT_FALSE(IsWindow(frame.GetWindow()));
    }
}

TEST_F(FrameRendererTest, ResizingResetsTheRendererAndTellsTheWindowFrame)
{
    RenderFrameRecorder sizes(frame.GetWindowFrame());
    FrameEventRecorder recorder(frame);
    frame.actions = {[&](TestFrameApp& f) {
        probe.events.clear();
        sizes.events.clear();
        recorder.types.clear();
        HWND window = f.GetWindow();
        RECT rect{0, 0, 640, 480};
        // AdjustWindowRectEx turns the wanted client size into the outer window size for this
        // style, so the client area becomes exactly 640 x 480.
        AdjustWindowRectEx(&rect, GetWindowLongA(window, GWL_STYLE), FALSE, GetWindowLongA(window, GWL_EXSTYLE));
        SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }};
    ASSERT_TRUE(frame.CreateHidden());
    frame.Run();
    EXPECT_EQ(Starting(probe.events, "stubrender_a.WindowResized"), Strings{"stubrender_a.WindowResized 640,480"});
    // The window frame sees two events, and the first one carries the new client size.
    EXPECT_EQ(sizes.events, (Strings{"1 640,480", "3 0,0"}));
    // Then the quit's 8.
    EXPECT_EQ(recorder.types, (std::vector<int32_t>{tVFrameEvent::WindowResized, tVFrameEvent::ShuttingDown}));
    EXPECT_EQ(frame.GetWindowFrame().Width(), 640);
    EXPECT_EQ(frame.GetWindowFrame().Height(), 480);
    // Resizing a window does not turn on the full-screen flag.
    EXPECT_FALSE(frame.IsFullScreenFlag());
}

TEST_F(FrameRendererTest, PaintDrawsAFrameOnlyWhenTheSceneStartsAndAlwaysValidates)
{
    ASSERT_TRUE(frame.CreateHidden());
    HWND window = frame.GetWindow();
    // InitInstance is called without Run, so messages are sent by hand and handled at once.
    frame.InitInstance();
    struct Case
    {
        bool sceneStarts;
        Strings calls;
    };
    const Case cases[] = {
        {true, {"stubrender_a.BeginScene", "stubrender_a.pass 1,1", "stubrender_a.state 1,1", "stubrender_a.EndScene",
                "stubrender_a.Present"}},
        {false, {"stubrender_a.BeginScene"}},
    };
    for (const Case& c : cases)
    {
        probe.events.clear();
        probe.refused = c.sceneStarts ? Strings{} : Strings{"stubrender_a.BeginScene"};
        // Marks the whole client area dirty. A false GetUpdateRect afterwards shows that WM_PAINT
        // validated it, even when BeginScene was refused.
        InvalidateRect(window, nullptr, FALSE);
        SendMessageA(window, WM_PAINT, 0, 0);
        EXPECT_EQ(probe.events, c.calls);
        EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    }
    // A nonzero answer tells Windows that the background is handled, so the system does not erase
    // it.
    EXPECT_EQ(SendMessageA(window, WM_ERASEBKGND, 0, 0), 1);

    // With no renderer, and then with the console open as well, painting must still validate the
    // window.
    frame.LoadRenderer(nullptr);
    InvalidateRect(window, nullptr, FALSE);
    SendMessageA(window, WM_PAINT, 0, 0);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    OpenConsole(frame);
    InvalidateRect(window, nullptr, FALSE);
    SendMessageA(window, WM_PAINT, 0, 0);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
}

TEST_F(FrameRendererTest, AltEnterSwitchesAndAnnouncesOnlyASuccessfulSwitch)
{
    ASSERT_TRUE(frame.CreateHidden());
    HWND window = frame.GetWindow();
    frame.InitInstance();
    FrameEventRecorder recorder(frame);
    // The flag is captured before the switch to show that Alt+Enter alone does not change it.
    const bool flag = frame.IsFullScreenFlag();

    // Alt+Enter arrives as WM_SYSCHAR with character 13. A successful switch raises two frame
    // events and leaves the renderer full-screen.
    EXPECT_EQ(SendMessageA(window, WM_SYSCHAR, 13, 0), 0);
    EXPECT_EQ(recorder.types, (std::vector<int32_t>{10, 11}));
    EXPECT_TRUE(frame.GetRenderer()->IsFullScreen());
    // The flag follows the renderer only on frame events 1 and 4.
    EXPECT_EQ(frame.IsFullScreenFlag(), flag);

    recorder.types.clear();
    // With ToggleFullScreen refused, only the first event is raised and the renderer stays as it
    // was.
    probe.refused = {"stubrender_a.ToggleFullScreen"};
    EXPECT_EQ(SendMessageA(window, WM_SYSCHAR, 13, 0), 0);
    EXPECT_EQ(recorder.types, std::vector<int32_t>{10});
    EXPECT_TRUE(frame.GetRenderer()->IsFullScreen());

    recorder.types.clear();
    frame.LoadRenderer(nullptr);
    // Cleared a second time to drop whatever events LoadRenderer itself raised; without a
    // renderer, Alt+Enter raises nothing.
    recorder.types.clear();
    SendMessageA(window, WM_SYSCHAR, 13, 0);
    EXPECT_TRUE(recorder.types.empty());
}

TEST_F(FrameRendererTest, CursorOverTheClientAreaIsTheSystemOneOrHidden)
{
    ASSERT_TRUE(frame.CreateHidden());
    HWND window = frame.GetWindow();
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    SetCursor(nullptr);
    // For WM_SETCURSOR, wParam is the window under the cursor and lParam holds the hit-test code.
    // Over the client area the frame answers 1 and shows the arrow.
    EXPECT_EQ(SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), HTCLIENT), 1);
    EXPECT_EQ(GetCursor(), arrow);
    frame.ShowMouseCursor(false);
    EXPECT_EQ(GetCursor(), nullptr);
    SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), HTCLIENT);
    EXPECT_EQ(GetCursor(), nullptr);
    // Hiding an already hidden cursor does not touch the system cursor, and showing it again keeps
    // whatever cursor is current.
    SetCursor(arrow);
    frame.ShowMouseCursor(false);
    EXPECT_EQ(GetCursor(), arrow);
    frame.ShowMouseCursor(true);
    EXPECT_EQ(GetCursor(), arrow);

    // Once an image cursor is set, the frame still handles WM_SETCURSOR but shows no system
    // cursor.
    frame.SetMouseCursor(ImageSection(nullptr, 0, 0, 16, 16, 0), Point(0, 0), 0xFFFFFFFF);
    EXPECT_EQ(SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), HTCLIENT), 1);
    EXPECT_EQ(GetCursor(), nullptr);
}

// The system's clip itself is not checked: Wine lets go of it for a window
// that is not in the foreground.
TEST_F(FrameRendererTest, TheClipRectangleIsKeptInScreenCoordinatesAndRebuiltOnActivation)
{
    ASSERT_TRUE(frame.CreateHidden());
    HWND window = frame.GetWindow();
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // ClipCursorRect takes client coordinates and keeps screen ones. For example, with the client
    // origin at screen (8,31), the stored rectangle is 8,31,108,81.
    const RECT clipped{origin.x, origin.y, origin.x + 100, origin.y + 50};

    frame.ClipCursorRect(RECT{0, 0, 100, 50});
    EXPECT_TRUE(EqualRect(&frame.CursorClipRect(), &clipped));
    SendMessageA(window, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_TRUE(EqualRect(&frame.CursorClipRect(), &clipped));
    SendMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(EqualRect(&frame.CursorClipRect(), &clipped));

    // An empty rectangle stays empty after reactivation instead of being rebuilt into a clip.
    frame.ClipCursorRect(RECT{0, 0, 0, 0});
    SendMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(IsRectEmpty(&frame.CursorClipRect()));
    // Frees the system clip so the cursor is not left confined after the test.
    ClipCursor(nullptr);
}

TEST_F(FrameRendererTest, SetWindowSizeCentresAWindowAndRestartsFullScreen)
{
    ASSERT_TRUE(frame.CreateHidden());
    HWND window = frame.GetWindow();
    frame.SetWindowSize(640, 480);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    RECT outer;
    GetWindowRect(window, &outer);
    // Centring uses the client size, so on a 1920 px wide screen the window's left edge lands at
    // (1920 - 640) / 2 = 640.
    EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 640) / 2);
    EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 480) / 2);

    frame.InitInstance();
    SendMessageA(window, WM_SYSCHAR, 13, 0);
    ASSERT_TRUE(frame.GetRenderer()->IsFullScreen());
    probe.events.clear();
    frame.SetWindowSize(320, 200);
    // WindowResized entries are dropped so only the restart sequence is compared.
    std::erase_if(probe.events, [](const std::string& call) { return call.rfind("stubrender_a.WindowResized", 0) == 0; });
    // In full screen, a size change leaves full screen, releases the renderer, initialises it at
    // the new size and enters full screen again.
    EXPECT_EQ(probe.events, (Strings{"stubrender_a.ToggleFullScreen", "stubrender_a.Release",
                                     "stubrender_a.Initialize 320,200,16", "stubrender_a.ToggleFullScreen"}));
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.right - outer.left, 320);
}

TEST_F(FrameRendererTest, ConsoleTextUsesTheConsoleFont)
{
    // This call comes before any window or renderer exists; the test only needs it to return.
    frame.DrawConsoleText(5, 6, "none", 0xFF00FF00);
    ASSERT_TRUE(frame.CreateHidden());
    frame.InitInstance();
    probe.events.clear();
    frame.DrawConsoleText(5, 6, "hi", 0xFF00FF00);
    frame.DrawConsoleText(-3, 7, "again", 0xFFFFFFFF);
    // The first text fetches the default font once; each text then carries its position, which may
    // be negative, and its colour as #AARRGGBB.
    EXPECT_EQ(probe.events, (Strings{"stubrender_a.DefaultFont", "stubrender_a.text 5,6,'hi',#FF00FF00",
                                     "stubrender_a.text -3,7,'again',#FFFFFFFF"}));
}

TEST_F(FrameRendererTest, ScreenshotsNeedRendererAndInputAndCountFromOne)
{
    frame.passes = 4;
    // Input is loaded in the first action, and the third action refuses ReleasedKeyPressed. The
    // key is asked three times and two shots are taken, named from shot1, so the refused answer
    // gives no screenshot.
    frame.actions = {[](TestFrameApp& f) { f.LoadInput("fake_tellisk_good.dll"); }, nullptr,
                     [&](TestFrameApp&) { probe.refused = {"fake_tellisk_good.ReleasedKeyPressed"}; }};
    ASSERT_TRUE(frame.CreateHidden());
    frame.Run();
    EXPECT_EQ(Starting(probe.events, "stubrender_a.SaveScreenshot"),
              (Strings{"stubrender_a.SaveScreenshot shot1.tga", "stubrender_a.SaveScreenshot shot2.tga"}));
    EXPECT_EQ(Starting(probe.events, "fake_tellisk_good.ReleasedKeyPressed").size(), 3u);
    EXPECT_EQ(frame.ScreenshotCount(), 2);
}

TEST(FrameRunTest, NoScreenshotWithoutRendererOrInput)
{
    // Without a renderer the key is not even asked for.
    for (bool withRenderer : {false, true})
    {
        SCOPED_TRACE(withRenderer);
        TestProbe probe;
        TestFrameApp frame;
        frame.passes = 3;
        if (withRenderer)
            frame.renderer = "stubrender_a.dll";
        else
            frame.actions = {[](TestFrameApp& f) { f.LoadInput("fake_tellisk_good.dll"); }};
        ASSERT_TRUE(frame.CreateHidden());
        frame.Run();
        EXPECT_EQ(frame.ScreenshotCount(), 0);
        EXPECT_TRUE(Starting(probe.events, "fake_tellisk_good.ReleasedKeyPressed").empty());
    }
}

TEST_F(FrameRendererTest, ConsoleReleasesTheInputWhileOpen)
{
    // Runs without a renderer, so only the input module's calls reach the probe.
    frame.renderer.clear();
    frame.actions = {[&](TestFrameApp& f) {
        f.LoadInput("fake_tellisk_good.dll");
        probe.events.clear();
        SendMessageA(f.GetWindow(), WM_KEYDOWN, VK_F11, 0);
        EXPECT_TRUE(f.IsConsoleOpen());
        probe.events.push_back("closing");
        SendMessageA(f.GetWindow(), WM_KEYDOWN, VK_F11, 0);
        EXPECT_FALSE(f.IsConsoleOpen());
    }};
    ASSERT_TRUE(frame.CreateHidden());
    frame.Run();
    ASSERT_GE(probe.events.size(), 3u);
    Strings toggles(probe.events.begin(), probe.events.begin() + 3);
    // The input module is released when the console opens and initialised again after it closes;
    // the "closing" marker sits between the two.
    EXPECT_EQ(toggles, (Strings{"fake_tellisk_good.Release", "closing", "fake_tellisk_good.Initialize"}));
}

TEST_F(FrameRendererTest, ConsoleDrawsTheNewestLinesThatFitAndTheInputLine)
{
    frame.passes = 2;
    frame.actions = {[&](TestFrameApp& f) {
        OpenConsole(f);
        // 49 lines are printed, more than the console can show, and then one character is typed
        // into the input line.
        for (int i = 1; i <= 49; ++i)
            f.Print("line %d", i);
        SendMessageA(f.GetWindow(), WM_CHAR, 'x', 0);
    }, [&](TestFrameApp&) { probe.events.clear(); }};
    ASSERT_TRUE(frame.CreateHidden());
    frame.Run();
    // The first frame with the console only fetched the font.
    Strings texts = Starting(probe.events, "stubrender_a.text");
    ASSERT_EQ(texts.size(), 43u);
    EXPECT_EQ(texts.front(), "stubrender_a.text 4,570,'line 49',#FFFFFFFF");
    EXPECT_EQ(texts[41], "stubrender_a.text 4,-4,'line 8',#FFFFFFFF");
    // The input line shows the typed text followed by an underscore.
    EXPECT_EQ(texts.back(), "stubrender_a.text 4,465,'x_',#FFFFFFFF");
    EXPECT_EQ(Starting(probe.events, "stubrender_a.blend"), Strings{"stubrender_a.blend 3"});
    EXPECT_EQ(Starting(probe.events, "stubrender_a.DrawText with"), Strings{});
}

TEST_F(FrameRendererTest, SwitchRendererReleasesTheOldBeforeItGoesAndStartsTheNew)
{
    frame.passes = 3;
    FrameEventRecorder recorder(frame);
    recorder.onEvent = [&](int32_t type) {
        // Tags each frame event with whether renderer A's module is still loaded at that moment.
        probe.events.push_back("event " + std::to_string(type) +
                               (ModuleLoaded("stubrender_a.dll") ? ", A loaded" : ""));
    };
    frame.actions = {[&](TestFrameApp& f) {
        OpenConsole(f);
        probe.events.clear();
        Type(f, "SwitchRenderer stubrender_b.dll");
    }};
    ASSERT_TRUE(frame.CreateHidden());
    frame.Run();
    Strings calls = probe.events;
    std::erase(calls, "stubrender_b.BeginScene");
    // Up to B's first frame: the line, then A released while loaded, then B.
    ASSERT_GE(calls.size(), 5u);
    Strings start(calls.begin(), calls.begin() + 5);
    // The first entries show two frame events while A is still loaded, then A's Release, then a
    // frame event after A is unloaded, and finally B initialised at the same size and depth.
    EXPECT_EQ(start, (Strings{"event 6, A loaded", "event 8, A loaded", "stubrender_a.Release", "event 1",
                              "stubrender_b.Initialize 800,600,16"}));
    // A's Release is the only call A receives after the switch line is typed.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
                  return call.rfind("stubrender_a.", 0) == 0;
              }),
              1);
    // B fetches its default font once and draws the console input line; no call is reported ending
    // in " freed".
    EXPECT_EQ(Starting(calls, "stubrender_b.DefaultFont").size(), 1u);
    EXPECT_FALSE(Starting(calls, "stubrender_b.text 4,465").empty());
    EXPECT_EQ(Starting(calls, "stubrender_b.DrawText with"), Strings{});
    for (const std::string& call : calls)
        EXPECT_FALSE(call.ends_with(" freed")) << call;
    EXPECT_FALSE(ModuleLoaded("stubrender_a.dll"));
    EXPECT_FALSE(ModuleLoaded("stubrender_b.dll"));
}

TEST_F(FrameRendererTest, SwitchRendererDropsARendererThatCannotStart)
{
    // B fails to start, so the frame ends up with no renderer. B's module is unloaded, and B sees
    // only Initialize and Release.
    probe.refused = {"stubrender_b.Initialize"};
    ASSERT_TRUE(frame.CreateHidden());
    frame.InitInstance();
    frame.OnFrameEvent(tVFrameEvent(tVFrameEvent::ConsoleLine, "SwitchRenderer stubrender_b.dll"));
    EXPECT_EQ(frame.GetRenderer(), nullptr);
    EXPECT_FALSE(ModuleLoaded("stubrender_b.dll"));
    EXPECT_EQ(Starting(probe.events, "stubrender_b."),
              (Strings{"stubrender_b.Initialize 800,600,16", "stubrender_b.Release"}));
}

// The stub renderers make the project's fonts; after a switch no component
// keeps a font of the renderer that went.
TEST_F(FrameRendererTest, SwitchRendererGivesEveryComponentTheNewRenderersFont)
{
    TempFile project("frame-fonts.assetproject");
    project.Write("<?xml version='1.0' encoding='ISO-8859-1'?>\r\n<AssetProject>"
                  "<AssetGroup Type=\"Font\"><Font Name=\"GUI.Default\" /><Font Name=\"Title\" /></AssetGroup>"
                  "<AssetGroup Type=\"GUIComponent\" Font=\"GUI.Default\" /></AssetProject>\r\n");
    // The project declares two fonts, which the stub renderers create, and gives GUI components
    // GUI.Default as their default font.
    ASSERT_TRUE(Vantor::Asset::VAssetLoader::Instance().LoadProject(project.Path()));
    ASSERT_TRUE(frame.CreateHidden());
    frame.InitInstance();
    VFont* oldDefault = frame.Font("GUI.Default");
    VFont* oldTitle = frame.Font("Title");
    ASSERT_NE(oldDefault, nullptr);
    ASSERT_NE(oldTitle, nullptr);
    ASSERT_EQ(frame.GetGUI().DefaultFont(), oldDefault);

    // The tree is screen > title > label, plus screen > plain; plain never has a font set on it.
    auto* screen = new GUIComponent(0, 0, 800, 600, 1);
    auto* title = new GUIComponent(10, 10, 200, 20, "Title", 2);
    auto* label = new GUIComponent(10, 40, 200, 20, "Label", 3);
    // Takes the GUI's default font.
    auto* plain = new GUIComponent(10, 70, 200, 20, 4);
    screen->SetFont(oldDefault);
    title->SetFont(oldTitle);
    label->SetFont(oldDefault);
    screen->Add(title);
    title->Add(label);
    screen->Add(plain);
    frame.GetGUI().Add(screen);

    frame.OnFrameEvent(tVFrameEvent(tVFrameEvent::ConsoleLine, "SwitchRenderer stubrender_b.dll"));
    ASSERT_TRUE(ModuleLoaded("stubrender_b.dll"));
    VFont* newDefault = frame.Font("GUI.Default");
    VFont* newTitle = frame.Font("Title");
    ASSERT_NE(newDefault, nullptr);
    EXPECT_NE(newDefault, oldDefault);
    EXPECT_NE(newTitle, newDefault);
    // After the switch, each component holds the new renderer's font with the same name as its old
    // one, and plain gets the new default.
    EXPECT_EQ(screen->Font(), newDefault);
    EXPECT_EQ(title->Font(), newTitle);
    EXPECT_EQ(label->Font(), newDefault);
    EXPECT_EQ(plain->Font(), newDefault);
    EXPECT_EQ(frame.GetGUI().DefaultFont(), newDefault);
    // Removes the components from the GUI before the fixture tears the frame down.
    frame.GetGUI().DeleteComponents(false);
}

TEST_F(FrameRendererTest, SwitchRendererLooksOnlyInTheProgramFolder)
{
    ScratchFolder folder("frame-switch");
    // The module exists only in the scratch folder, which is made the current directory.
    ASSERT_TRUE(CopyFileA(AppPathString("stubrender_b.dll").c_str(), folder.File("onlyhere.dll").c_str(), FALSE));
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.Path().c_str()));
    ASSERT_TRUE(frame.CreateHidden());
    frame.InitInstance();
    frame.OnFrameEvent(tVFrameEvent(tVFrameEvent::ConsoleLine, "SwitchRenderer onlyhere.dll"));
    // The directory is restored before the expectations, so a failing check does not leave later
    // tests running in the scratch folder.
    SetCurrentDirectoryA(current);
    EXPECT_EQ(frame.GetRenderer(), nullptr);
    EXPECT_EQ(GetModuleHandleA(folder.File("onlyhere.dll").c_str()), nullptr);
    // The bare name is not found in the program folder, so no renderer is loaded, nothing is taken
    // from the current directory, and the console's last line reports the failure.
    EXPECT_NE(frame.Lines().back().find("onlyhere.dll: the module does not load"), std::string::npos)
        << frame.Lines().back();
}

TEST(FrameLoopTest, AnInactiveWindowDoesNotUpdateYetClosingQuits)
{
    TestFrameApp frame;
    frame.activate = false;
    ASSERT_TRUE(frame.CreateHidden());
    // Wine may activate a new window even without WS_VISIBLE.
    SendMessageA(frame.GetWindow(), WM_ACTIVATE, WA_INACTIVE, 0);
    // The close is posted, so the loop handles it while the window is inactive; it quits without a
    // single update, calls ExitInstance once and destroys the window.
    PostMessageA(frame.GetWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(frame.Run(), 0);
    EXPECT_TRUE(frame.updates.empty());
    EXPECT_EQ(frame.exitCalls, 1);
    EXPECT_FALSE(IsWindow(frame.GetWindow()));
}

TEST(FrameRunTest, AProgramWithAStaticFrameEndsWithItsShutDownCode)
{
    std::string command = "\"" + AppPathString("FrameSmoke.exe") + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    // The program runs hidden in its own console; the test waits at most 60000 ms and kills it if
    // it is still running.
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                               &startup, &process));
    DWORD waited = WaitForSingleObject(process.hProcess, 60000);
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    // Both handles are closed before the assertions, so a failing ASSERT does not leave them open.
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "FrameSmoke.exe did not end within a minute";
    // Exit code 3 is the code that FrameSmoke queues with its App.ShutDown event.
    EXPECT_EQ(code, 3u);
}

TEST(FrameConfigTest, TheConfigurationLoadsItsModulesFromTheProgramFolder)
{
    const std::string path = AppPathString("vantor.cfg");
    {
        std::ofstream file(path, std::ios::binary);
        // The renderer entry names a .txt file, yet stubrender_a.dll is expected to load. The
        // input entry has a subfolder path, and the test expects no input module from it.
        file << "<?xml version='1.0' encoding='ISO-8859-1'?>\r\n<Config><VantorConfig>"
                "<Renderer Windowed=\"Yes\" Depth=\"32\">stubrender_a.txt</Renderer>"
                "<Sound>fake_brenmoor_good.dll</Sound><Input>sub\\fake_tellisk_good.dll</Input>"
                "</VantorConfig></Config>\r\n";
    }
    TestProbe probe;
    TestFrameApp frame;
    frame.LoadConfig();
    // The file is deleted right after loading so it cannot affect other tests that read the
    // configuration.
    DeleteFileA(path.c_str());

    ASSERT_NE(frame.GetRenderer(), nullptr);
    EXPECT_TRUE(ModuleLoaded("stubrender_a.dll"));
    EXPECT_EQ(frame.ConfiguredDepth(), 32);
    // Windowed="Yes" means not full screen; Depth gives 32. An absent Music element leaves an
    // empty name.
    EXPECT_FALSE(frame.ConfiguredFullScreen());
    EXPECT_TRUE(ModuleLoaded("fake_brenmoor_good.dll"));
    EXPECT_EQ(frame.ConfiguredSoundModule(), "fake_brenmoor_good.dll");
    EXPECT_EQ(frame.ConfiguredMusicModule(), "");
    EXPECT_EQ(frame.ConfiguredInputModule(), "");
    EXPECT_EQ(frame.GetInput(), nullptr);
    // There is no fixture here, so the loaded renderer is unloaded by hand.
    frame.UnloadRenderer();
}

TEST(FrameConfigTest, TheCommandLineStartsWithTheProgram)
{
    TestFrameApp frame;
    frame.SplitCommandLine();
    ASSERT_FALSE(frame.CommandLineItems().empty());
    // The first command-line item is the program's own path, and neither a missing switch nor the
    // program name counts as a switch.
    const std::string& program = frame.CommandLineItems().front();
    EXPECT_TRUE(program.ends_with("AppTests.exe")) << program;
    EXPECT_LE(frame.CommandLineText().size(), 267u);
    EXPECT_FALSE(frame.HasSwitch("w"));
    EXPECT_FALSE(frame.HasSwitch("AppTests.exe"));
}
