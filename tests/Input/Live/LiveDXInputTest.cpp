/*
 * Runs CDXInput against the system keyboard: a hidden window and a bare environment start the
 * service, SendInput injects a press and a release of A, and the test calls Update until key code
 * 30 changes or about half a second passes. Both waits poll in 10 ms steps, so a late device read
 * does not fail the test.
 */
#include "App/DXInput/CDXInput.h"
#include "Data/Environment.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace
{
// Injects one key event system-wide, with the scan code MapVirtualKeyA gives for the virtual key,
// so a reader of scan codes sees it too.
void SendKey(WORD windowsKey, bool up)
{
    INPUT key{};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = windowsKey;
    key.ki.wScan = static_cast<WORD>(MapVirtualKeyA(windowsKey, MAPVK_VK_TO_VSC));
    key.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &key, sizeof(key));
}

// DirectInput's keyboard, polled for a hidden window, sees injected keys.
TEST(LiveDXInputTest, InjectedKeyIsPressed)
{
    HWND window = CreateWindowA("STATIC", "dx live", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    QZ::Service::Environment environment;
    CDXInput input;
    ASSERT_TRUE(input.Initialize(&environment, window));
    input.Update();
    input.Update();
    SendKey('A', false);
    bool pressed = false;
    // Up to 50 rounds of 10 ms each, about half a second, for the press to show.
    for (int attempt = 0; attempt < 50 && !pressed; ++attempt)
    {
        Sleep(10);
        input.Update();
        pressed = input.KeyPressed(30);
    }
    EXPECT_TRUE(pressed);
    // Right after the press the released-key query reports it as well.
    EXPECT_TRUE(input.ReleasedKeyPressed(30));
    SendKey('A', true);
    for (int attempt = 0; attempt < 50 && pressed; ++attempt)
    {
        Sleep(10);
        input.Update();
        pressed = input.KeyPressed(30);
    }
    EXPECT_FALSE(pressed);
    input.Release();
    DestroyWindow(window);
}
}
