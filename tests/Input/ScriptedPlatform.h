/*
 * Stands in for the system calls the input code makes: each read returns a public field the test
 * sets, and a few reads also count how often they are called. Joystick loading follows the
 * joystickLoads switch.
 */
#pragma once
#include "App/Input/IInputPlatform.h"

#include <map>

// System reads that the test sets; the windows' client areas start at the
// screen origin unless told otherwise.
class ScriptedPlatform : public IInputPlatform
{
public:
    uint32_t TickCount() override { return tick; }
    bool CursorPos(POINT& point) override
    {
        // The point is written and counted even when cursorReadable makes the read fail.
        ++cursorReads;
        point = cursor;
        return cursorReadable;
    }
    bool ScreenToClient(HWND, POINT& point) override
    {
        // Subtracting clientOrigin gives the client point; MapPoint leaves points unchanged and
        // IsWindow accepts every handle.
        point.x -= clientOrigin.x;
        point.y -= clientOrigin.y;
        return true;
    }
    void MapPoint(HWND, HWND, POINT&) override {}
    bool ClientSize(HWND, int& width, int& height) override
    {
        width = clientWidth;
        height = clientHeight;
        return true;
    }
    bool IsWindow(HWND) override { return true; }
    HWND ActiveWindow() override { return activeWindow; }
    int16_t AsyncKeyState(int virtualKey) override
    {
        auto found = asyncKeys.find(virtualKey);
        // Keys never set read as 0.
        return found == asyncKeys.end() ? 0 : found->second;
    }
    bool MouseButtonsSwapped() override { return swapped; }
    uint32_t KeyboardDelay() override { return keyboardDelay; }
    uint32_t KeyboardSpeed() override { return keyboardSpeed; }
    bool ProcessEnding() override { return processEnding; }
    bool LoadJoystick() override
    {
        // joystickLoaded mirrors the result, so a failed load leaves it false; FreeJoystick clears
        // it.
        joystickLoaded = joystickLoads;
        return joystickLoads;
    }
    void FreeJoystick() override { joystickLoaded = false; }
    uint32_t JoystickCount() override { return joystickCount; }
    uint32_t ReadJoystick(uint32_t id, JoystickReading& reading) override
    {
        ++joystickReads;
        // Only ids 0 and 1 exist; higher ids return 165 without touching reading. Both real ids
        // also start at 165 in joystickResult until a test sets them.
        if (id > 1)
            return 165;
        reading = joystick[id];
        return joystickResult[id];
    }

    // 0x8000 is the key-down bit of the Windows async key state.
    void Press(int virtualKey, bool down) { asyncKeys[virtualKey] = down ? int16_t(0x8000) : int16_t(0); }

    uint32_t tick = 0;
    POINT cursor{0, 0};
    bool cursorReadable = true;
    int cursorReads = 0;
    POINT clientOrigin{0, 0};
    int clientWidth = 800;
    int clientHeight = 600;
    HWND activeWindow = nullptr;
    std::map<int, int16_t> asyncKeys;
    bool swapped = false;
    uint32_t keyboardDelay = 1;
    uint32_t keyboardSpeed = 31;
    bool processEnding = false;
    bool joystickLoads = true;
    bool joystickLoaded = false;
    uint32_t joystickCount = 0;
    uint32_t joystickResult[2] = {165, 165};
    JoystickReading joystick[2];
    int joystickReads = 0;
};
