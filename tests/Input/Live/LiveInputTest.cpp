/*
 * Drives CWinInput with injected keyboard and mouse input on a visible window in the foreground.
 * The window procedure hands each message to the subclass manager through a global pointer, and
 * the service's handler in that chain turns messages into key state and events. Tests inject
 * input, then pump messages and call Update until a condition holds; InjectKeyUntil repeats a key
 * that another window caught.
 */
#include "App/Input/CWinInput.h"
#include "Data/Environment.h"
#include "Data/SubclassManager.h"
#include "InputEventRecorder.h"

#include <gtest/gtest.h>

#include <functional>

#include <windows.h>

namespace
{
// A window procedure gets no context, so the chain is reached through this pointer; set in SetUp
// and cleared in TearDown.
SubclassManager* g_manager = nullptr;

// Messages go to the chain only while it holds a handler; otherwise the default procedure answers.
LRESULT CALLBACK ChainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_manager && !g_manager->IsEmpty())
        return g_manager->Process(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// The multimedia input service over Win32 on a visible window in the
// foreground, fed by injected input.
class LiveInputTest : public ::testing::Test
{
public:
    // Registers the window class once for the whole suite.
    static void SetUpTestSuite()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = ChainWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = "LiveInputWindow";
        RegisterClassA(&windowClass);
    }

    void SetUp() override
    {
        g_manager = &manager;
        environment.SetService("SubclassManager", &manager);
        // AdjustWindowRect grows the rectangle so the client area, not the frame, is 800 by 600;
        // the mouse tests place the cursor at client points inside it.
        RECT rect{0, 0, 800, 600};
        AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
        window = CreateWindowA("LiveInputWindow", "live input", WS_OVERLAPPEDWINDOW, 40, 30, rect.right - rect.left,
                               rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOWNORMAL);
        SetForegroundWindow(window);
        SetActiveWindow(window);
        SetFocus(window);
        // Messages from showing and activating are handled before the service starts.
        Pump();
        ASSERT_TRUE(input.Initialize(&environment, window));
        input.AddListener(&recorder);
        // Posted after Initialize so the service's handler sees an activation through the chain.
        PostMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0);
        Pump();
    }

    void TearDown() override
    {
        input.RemoveAllListeners();
        input.Release();
        DestroyWindow(window);
        environment.RemoveService("SubclassManager");
        g_manager = nullptr;
    }

    void Pump()
    {
        MSG message;
        // Drains the queue without blocking; TranslateMessage adds the character messages that
        // keys produce.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    // Handles messages and updates until the condition holds.
    bool PumpUntil(const std::function<bool()>& condition, int rounds = 300)
    {
        // Up to rounds passes of pump, Update and check with 10 ms sleeps; the default 300 allows
        // about three seconds.
        for (int round = 0; round < rounds; ++round)
        {
            Pump();
            input.Update();
            if (condition())
                return true;
            Sleep(10);
        }
        return false;
    }

    static void SendKey(WORD windowsKey, bool extended, bool up)
    {
        INPUT key{};
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = windowsKey;
        key.ki.wScan = static_cast<WORD>(MapVirtualKeyA(windowsKey, MAPVK_VK_TO_VSC));
        key.ki.dwFlags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
        SendInput(1, &key, sizeof(key));
    }

    // Windows of other test programs may take the focus; the key is sent
    // again, with the window brought back to the front, until it arrives.
    bool InjectKeyUntil(WORD windowsKey, bool extended, bool up, const std::function<bool()>& condition)
    {
        for (int attempt = 0; attempt < 10; ++attempt)
        {
            SetForegroundWindow(window);
            SetFocus(window);
            Pump();
            SendKey(windowsKey, extended, up);
            if (PumpUntil(condition, 30))
                return true;
            // A press that was not seen is released again so the key is not left held for the next
            // attempt.
            if (!up)
                SendKey(windowsKey, extended, true);
            Pump();
        }
        return false;
    }

    static void SendMouse(DWORD flags)
    {
        INPUT mouse{};
        mouse.type = INPUT_MOUSE;
        mouse.mi.dwFlags = flags;
        SendInput(1, &mouse, sizeof(mouse));
    }

    QZ::Service::Environment environment;
    SubclassManager manager;
    HWND window = nullptr;
    CWinInput input;
    InputEventRecorder recorder;
};

TEST_F(LiveInputTest, InjectedArrowKeyGivesItsScanCode)
{
    // MapVirtualKeyA gives VK_LEFT the scan code 75; sent as extended, the service reports 203,
    // 128 higher, and 75 stays up.
    ASSERT_TRUE(InjectKeyUntil(VK_LEFT, true, false, [&] { return input.KeyPressed(203); }));
    EXPECT_FALSE(input.KeyPressed(75));
    ASSERT_FALSE(recorder.OfType(7).empty());
    // The first recorded event of type 7 carries that same code in param1.
    EXPECT_EQ(recorder.OfType(7)[0].param1, 203);
    EXPECT_TRUE(InjectKeyUntil(VK_LEFT, true, true, [&] { return !input.KeyPressed(203); }));
}

TEST_F(LiveInputTest, KeyIsReportedOncePerPress)
{
    ASSERT_TRUE(InjectKeyUntil('N', false, false, [&] { return input.KeyPressed(49); }));
    EXPECT_TRUE(input.ReleasedKeyPressed(49));
    // Another Update with no new press clears the once-per-press report.
    input.Update();
    EXPECT_FALSE(input.ReleasedKeyPressed(49));
    ASSERT_TRUE(InjectKeyUntil('N', false, true, [&] { return !input.KeyPressed(49); }));
    EXPECT_FALSE(input.ReleasedKeyPressed(49));
}

TEST_F(LiveInputTest, ClickPressesTheLeftButton)
{
    POINT centre{400, 300};
    ClientToScreen(window, &centre);
    // The cursor is placed at the client centre so the click lands on the window.
    SetCursorPos(centre.x, centre.y);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(PumpUntil([&] { return input.KeyPressed(216); }));
    EXPECT_TRUE(input.ReleasedKeyPressed(216));
    SendMouse(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([&] { return !input.KeyPressed(216); }));
}

TEST_F(LiveInputTest, CursorPositionIsInClientCoordinates)
{
    POINT target{123, 234};
    ClientToScreen(window, &target);
    SetCursorPos(target.x, target.y);
    // SetCursorPos takes screen coordinates; GetMousePos must report the point back in client
    // coordinates.
    EXPECT_TRUE(PumpUntil([&] { return input.GetMousePos() == Point(123, 234); }));
}
}
