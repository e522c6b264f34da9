/*
 * Sets up the Win32 input service CWinInput for tests: a hidden window becomes the scripted
 * platform's active window, the subclass manager is put into the environment, and the service
 * starts with its handler in that manager's chain while a recorder listens for its events. Tests
 * feed keyboard messages through Send, KeyDown and KeyUp, which call the manager as a window
 * procedure would, and advance time with UpdateAt. TearDown undoes SetUp in reverse order.
 */
#pragma once
#include "App/Input/CWinInput.h"
#include "Data/Environment.h"
#include "Data/SubclassManager.h"
#include "InputEventRecorder.h"
#include "ScriptedPlatform.h"

#include <gtest/gtest.h>

#include <windows.h>

// A multimedia input service over the scripted platform, in an environment
// with a subclass manager, started on a hidden window that counts as active.
class InputFixture : public ::testing::Test
{
public:
    // Builds a keystroke's lParam: repeat count 1, scan code in bits 16 to 23, bit 24 for extended
    // keys, and for a release bits 30 and 31. Scan 30 down gives 0x001E0001, up 0xC01E0001.
    static LPARAM KeyParam(int scanCode, bool extended, bool up)
    {
        LPARAM value = 1 | (LPARAM(scanCode & 0xFF) << 16) | (extended ? LPARAM(1) << 24 : 0);
        if (up)
            value |= LPARAM(3) << 30;
        return value;
    }

    void SetUp() override
    {
        window = CreateWindowA("STATIC", "input", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        platform.activeWindow = window;
        // The manager must be in the environment before Initialize, which puts the service's
        // handler into its chain.
        environment.SetService("SubclassManager", &manager);
        ASSERT_TRUE(input.Initialize(&environment, window));
        input.AddListener(&recorder);
    }

    void TearDown() override
    {
        // Listeners go first, then the service releases its handler while the manager is still
        // registered, and only then is the window destroyed.
        input.RemoveAllListeners();
        input.Release();
        environment.RemoveService("SubclassManager");
        DestroyWindow(window);
    }

    // Passes a message through the subclass chain, as the window procedure does.
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) { return manager.Process(window, message, wParam, lParam); }
    void KeyDown(WPARAM windowsKey, int scanCode, bool extended = false)
    {
        Send(WM_KEYDOWN, windowsKey, KeyParam(scanCode, extended, false));
    }
    void KeyUp(WPARAM windowsKey, int scanCode, bool extended = false)
    {
        Send(WM_KEYUP, windowsKey, KeyParam(scanCode, extended, true));
    }
    // The tick is set first so that Update runs at the given time.
    void UpdateAt(uint32_t tick)
    {
        platform.tick = tick;
        input.Update();
    }

    HWND window = nullptr;
    // platform is declared before input, which is built with it, so it is constructed first and
    // destroyed last; manager likewise outlives input.
    ScriptedPlatform platform;
    QZ::Service::Environment environment;
    SubclassManager manager;
    CWinInput input{platform};
    InputEventRecorder recorder;
};
