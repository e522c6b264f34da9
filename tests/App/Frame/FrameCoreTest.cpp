/*
 * Drives the frame application through TestFrameApp, a frame with a scripted clock, counters and
 * switches. The tests cover fixed-step timing, the run loop's start and quit paths, the splash,
 * console commands and keys, and value messages from the viewer window. RunFixedSteps is first
 * tested alone with a start time of 500, while the loop tests run whole frames whose clock starts
 * at 100. Most tests call CreateHidden first, because the loop, keys and messages need a window.
 */
#include "TestFrameApp.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Wraps text as a console-line frame event, the form in which OnFrameEvent takes a typed command.
const QZ::Gamebase::tVFrameEvent Line(const std::string& text)
{
    return QZ::Gamebase::tVFrameEvent(QZ::Gamebase::tVFrameEvent::ConsoleLine, text);
}
}

TEST(FixedStepTest, StepsCarryAndDropTheBacklog)
{
    struct Case
    {
        double elapsed;
        int steps;
        float carried;
        bool dropped;
    };
    // Each case is the time since the last step. 0.12 runs 2 steps of 0.05 and carries 0.02, and
    // 1.04 runs 20 and carries 0.04. 1.2 would need 24, so it stops at 20, carries 0.2 and drops
    // the backlog. 0.0499999999 still counts as one step, while 0.049 runs none.
    const Case cases[] = {
        {0.12, 2, 0.02f, false},
        {1.04, 20, 0.04f, false},
        {1.2, 20, 0.2f, true},
        {0.0499999999, 1, 0.0f, false},
        {0.049, 0, 0.049f, false},
    };
    for (const Case& c : cases)
    {
        int ran = 0;
        FixedSteps result = RunFixedSteps(500.0 + c.elapsed, 500.0, [&ran] { ++ran; });
        EXPECT_EQ(ran, c.steps) << c.elapsed;
        EXPECT_EQ(result.count, c.steps) << c.elapsed;
        EXPECT_NEAR(result.carried, c.carried, 1e-5) << c.elapsed;
        // After a drop the last step time jumps to now (501.2). Otherwise it advances by whole
        // steps, e.g. 500 + 2 × Step for 0.12.
        double expected = c.dropped ? 500.0 + c.elapsed : 500.0 + c.steps * FixedSteps::Step;
        EXPECT_DOUBLE_EQ(result.lastStep, expected) << c.elapsed;
    }
    // Step is 0.05 as a float widened to double, so the check uses that exact double value.
    EXPECT_EQ(FixedSteps::Step, 0.05000000074505806);
}

TEST(FrameLoopTest, ScriptedClockDrivesTheFixedSteps)
{
    // The same elapsed times as above, now seen through a full Run pass with the scripted clock
    // advancing by that amount.
    const std::pair<double, int> cases[] = {{0.12, 2}, {1.04, 20}, {1.2, 20}, {0.0499999999, 1}};
    for (auto [elapsed, steps] : cases)
    {
        TestFrameApp frame;
        ASSERT_TRUE(frame.CreateHidden());
        frame.clock.advance = elapsed;
        EXPECT_EQ(frame.Run(), 0);
        EXPECT_EQ(frame.fixedSteps, steps) << elapsed;
        if (elapsed == 1.2)
        {
            // With the backlog dropped, the last fixed step equals the clock's time, 100 plus the
            // elapsed 1.2.
            EXPECT_EQ(frame.LastFixedStep(), 100.0 + elapsed);
        }
    }
}

TEST(FrameLoopTest, LongFramesBecomeZeroAndTheConsoleStopsTheGameClock)
{
    // A frame time above 10 seconds reaches the update as 0, while exactly 10 and 0.25 pass
    // through unchanged.
    const std::pair<double, float> cases[] = {{10.5, 0.0f}, {10.0, 10.0f}, {0.25, 0.25f}};
    for (auto [since, expected] : cases)
    {
        TestFrameApp frame;
        ASSERT_TRUE(frame.CreateHidden());
        frame.clock.sinceLastFrame = since;
        frame.Run();
        ASSERT_EQ(frame.updates.size(), 1u);
        EXPECT_EQ(frame.updates[0], expected) << since;
    }
    TestFrameApp frame;
    ASSERT_TRUE(frame.CreateHidden());
    // With the console open, the second pass's update gets 0, so game time stands still, yet the
    // fixed steps still run twice for 0.12.
    frame.openConsole = true;
    frame.passes = 2;
    frame.clock.advance = 0.12;
    frame.Run();
    ASSERT_EQ(frame.updates.size(), 2u);
    EXPECT_EQ(frame.updates[1], 0.0f);
    EXPECT_EQ(frame.fixedSteps, 2);
}

TEST(FrameLoopTest, QuitRunsOnceAndTheWindowGoes)
{
    for (int code : {0, 3})
    {
        TestFrameApp frame;
        ASSERT_TRUE(frame.CreateHidden());
        RECT client;
        GetClientRect(frame.GetWindow(), &client);
        // The hidden window's client area is 800 by 600.
        EXPECT_EQ(client.right, 800);
        EXPECT_EQ(client.bottom, 600);
        frame.exitCode = code;
        // Run returns the exit code set on the frame. The exit hook runs exactly once and after
        // the renderer is gone, the window is destroyed, the quitting flag is reset and no frame
        // stays current.
        EXPECT_EQ(frame.Run(), code);
        EXPECT_EQ(frame.exitCalls, 1);
        EXPECT_TRUE(frame.exitWithoutRenderer);
        EXPECT_FALSE(IsWindow(frame.GetWindow()));
        EXPECT_FALSE(frame.IsQuitting());
        EXPECT_EQ(CVFrameApp::Current(), nullptr);
        // The startup line is the first console line.
        EXPECT_EQ(frame.Lines().front(), "VFrameApp Vantor 1.0 InitInstance done");
    }
}

TEST(FrameLoopTest, FailedStartKeepsTheLineAndLeavesTheWindowToTheSystem)
{
    TestFrameApp frame;
    ASSERT_TRUE(frame.CreateHidden());
    // When initialisation fails, Run still returns 0, the startup line is the last one printed,
    // and the window is left standing until a normal WM_CLOSE destroys it.
    frame.initResult = false;
    EXPECT_EQ(frame.Run(), 0);
    EXPECT_EQ(frame.Lines().back(), "VFrameApp Vantor 1.0 InitInstance done");
    EXPECT_TRUE(IsWindow(frame.GetWindow()));
    EXPECT_EQ(CVFrameApp::Current(), nullptr);
    SendMessageA(frame.GetWindow(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(frame.GetWindow()));
    EXPECT_FALSE(frame.IsQuitting());
}

TEST(FrameLoopTest, AFrameThatNeverRanLeavesNoQuitMessageBehind)
{
    HWND window = nullptr;
    {
        TestFrameApp frame;
        ASSERT_TRUE(frame.CreateHidden());
        window = frame.GetWindow();
    }
    // Destroying a frame that never ran also destroys its window but must not post WM_QUIT.
    // Otherwise the next frame's loop would see the message and end before its pass.
    EXPECT_FALSE(IsWindow(window));
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // The next frame runs its passes.
    TestFrameApp next;
    ASSERT_TRUE(next.CreateHidden());
    next.Run();
    EXPECT_EQ(next.updates.size(), 1u);
}

TEST(FrameSplashTest, WithoutAWindowNothingIsPainted)
{
    TestFrameApp frame;
    SetLastError(ERROR_SUCCESS);
    // The frame was never given a window with CreateHidden.
    frame.ShowSplash();
    // A call on the missing window, or the desktop's in its place, would
    // have left its error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
}

TEST(FrameConsoleTest, LinesAreCommands)
{
    TestFrameApp frame;
    // The trailing space keeps "quit " from matching, so the frame does not quit.
    frame.OnFrameEvent(Line("quit "));
    EXPECT_FALSE(frame.IsQuitting());
    // Name and value split at the first '=', so the value keeps later '=' signs, and a
    // confirmation line is printed.
    frame.OnFrameEvent(Line("a=b=c"));
    EXPECT_EQ(frame.GetString("a"), "b=c");
    EXPECT_EQ(frame.Lines().back(), "a set to b=c");
    size_t lines = frame.Lines().size();
    // An empty name sets nothing and prints nothing.
    frame.OnFrameEvent(Line("=x"));
    EXPECT_EQ(frame.Lines().size(), lines);
    EXPECT_EQ(frame.GetString(""), "");
    // A line with a space before '=' is stored as an assignment whose name contains the space,
    // "SwitchRenderer a".
    frame.OnFrameEvent(Line("SwitchRenderer a=b.dll"));
    EXPECT_EQ(frame.GetString("SwitchRenderer a"), "b.dll");
    frame.OnFrameEvent(Line("reset"));
    EXPECT_EQ(frame.Lines().back(), "a=b=c");
    // SwitchRenderer with a parent path, a drive or a slash loads no renderer and prints no line.
    for (const char* refused : {"SwitchRenderer ..\\x.dll", "SwitchRenderer C:\\x.dll", "SwitchRenderer sub/x.dll"})
    {
        lines = frame.Lines().size();
        frame.OnFrameEvent(Line(refused));
        EXPECT_EQ(frame.GetRenderer(), nullptr);
        EXPECT_EQ(frame.Lines().size(), lines);
    }
    frame.OnFrameEvent(Line(""));
    EXPECT_FALSE(frame.IsQuitting());
    frame.OnFrameEvent(Line("quit"));
    EXPECT_TRUE(frame.IsQuitting());
}

TEST(FrameConsoleTest, TypedCharactersEditTheInputLine)
{
    TestFrameApp frame;
    ASSERT_TRUE(frame.CreateHidden());
    HWND window = frame.GetWindow();
    // The frame listens to its own events, so an Enter in the input line reaches OnFrameEvent as a
    // command.
    static_cast<EventProducer<QZ::Gamebase::tVFrameEvent>&>(frame).AddListener(&frame);
    // Characters are ignored until F11 opens the console.
    SendMessageA(window, WM_CHAR, 'x', 0);
    EXPECT_EQ(frame.ConsoleInput(), "");
    SendMessageA(window, WM_KEYDOWN, VK_F11, 0);
    ASSERT_TRUE(frame.IsConsoleOpen());
    // Backspace (8) on an empty line and Tab (9) change nothing, and a byte above 127 is kept as
    // typed.
    SendMessageA(window, WM_CHAR, 8, 0);
    for (char c : std::string("a=\xe9"))
        SendMessageA(window, WM_CHAR, static_cast<unsigned char>(c), 0);
    SendMessageA(window, WM_CHAR, 9, 0);
    EXPECT_EQ(frame.ConsoleInput(), "a=\xe9");
    // Backspace removes the last byte and 'v' takes its place. Enter (13) then submits "a=v",
    // which sets a to "v" and clears the line.
    SendMessageA(window, WM_CHAR, 8, 0);
    SendMessageA(window, WM_CHAR, 'v', 0);
    SendMessageA(window, WM_CHAR, 13, 0);
    EXPECT_EQ(frame.ConsoleInput(), "");
    EXPECT_EQ(frame.GetString("a"), "v");
    // An Enter on an empty line and a paint while the console is open must not fail, and the
    // second F11 closes the console.
    SendMessageA(window, WM_CHAR, 13, 0);
    SendMessageA(window, WM_PAINT, 0, 0);
    SendMessageA(window, WM_KEYDOWN, VK_F11, 0);
    EXPECT_FALSE(frame.IsConsoleOpen());
    // Over the client area WM_SETCURSOR returns 1, meaning the frame set the cursor itself.
    EXPECT_EQ(SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), HTCLIENT), 1);
}

TEST(FrameConsoleTest, ViewerTextsSetValuesOnlyFromTheViewer)
{
    ViewerLock lock;
    // Three windows: a top-level window with the viewer's title, one with another title, and a
    // child with the viewer's title under it. Only the first may count as the viewer.
    HWND viewer = CreateWindowExA(0, "STATIC", "Tessary V2", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    HWND other = CreateWindowExA(0, "STATIC", "Other", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    HWND child = CreateWindowExA(0, "STATIC", "Tessary V2", WS_CHILD, 0, 0, 1, 1, other, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    TestFrameApp frame;
    ASSERT_TRUE(frame.CreateHidden());
    // Calls WindowProc directly with a WM_COPYDATA whose sender is the given handle. The text
    // helper includes the terminating zero in the count.
    auto send = [&](HWND sender, const void* bytes, DWORD count) {
        COPYDATASTRUCT data{0, count, const_cast<void*>(bytes)};
        return frame.WindowProc(WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&data));
    };
    auto text = [&](HWND sender, const std::string& line) { return send(sender, line.c_str(), line.size() + 1); };

    EXPECT_EQ(text(viewer, "[set]FX.Volume=35"), 1);
    EXPECT_EQ(frame.GetString("FX.Volume"), "35");
    text(viewer, "[set]a=b=c");
    EXPECT_EQ(frame.GetString("a"), "b=c");
    text(viewer, "[set]novalue");
    EXPECT_EQ(frame.GetString("novalue"), "");
    // The "[set]" prefix is case-sensitive.
    text(viewer, "[SET]x=y");
    EXPECT_EQ(frame.GetString("x"), "");
    // A zero count or null data is ignored, but the message is still answered with 1.
    EXPECT_EQ(send(viewer, "[set]z=1", 0), 1);
    EXPECT_EQ(send(viewer, nullptr, 9), 1);
    EXPECT_EQ(frame.GetString("z"), "");
    const char unterminated[9] = {'[', 's', 'e', 't', ']', 'q', '=', '4', '2'};
    // Without a terminator the last byte is treated as its place, so "q=42" stores "4".
    send(viewer, unterminated, 9);
    EXPECT_EQ(frame.GetString("q"), "4");
    // A window with another title, a child with the right title, a null sender and the frame's own
    // window are all refused, though each message is still answered with 1.
    for (HWND sender : {other, child, static_cast<HWND>(nullptr), frame.GetWindow()})
    {
        EXPECT_EQ(text(sender, "[set]forged=1"), 1);
        EXPECT_EQ(frame.GetString("forged"), "");
    }
    DestroyWindow(child);
    DestroyWindow(other);
    DestroyWindow(viewer);
}
