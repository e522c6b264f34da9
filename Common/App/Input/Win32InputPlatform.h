/*
 * Declares the Win32 input platform, which owns one loaded winmm module and two function pointers
 * taken from it. Copying is deleted because two copies would each free the same module.
 */
#pragma once
#include "App/Input/IInputPlatform.h"

// The input platform over Win32; the joystick functions come from "winmm.dll",
// loaded by name, so nothing imports them.
class Win32InputPlatform : public IInputPlatform
{
public:
    Win32InputPlatform() = default;
    Win32InputPlatform(const Win32InputPlatform&) = delete;
    Win32InputPlatform& operator=(const Win32InputPlatform&) = delete;
    ~Win32InputPlatform() override;

    uint32_t TickCount() override;
    bool CursorPos(POINT& point) override;
    bool ScreenToClient(HWND window, POINT& point) override;
    void MapPoint(HWND from, HWND to, POINT& point) override;
    bool ClientSize(HWND window, int& width, int& height) override;
    bool IsWindow(HWND window) override;
    HWND ActiveWindow() override;
    int16_t AsyncKeyState(int virtualKey) override;
    bool MouseButtonsSwapped() override;
    uint32_t KeyboardDelay() override;
    uint32_t KeyboardSpeed() override;
    bool ProcessEnding() override;

    bool LoadJoystick() override;
    void FreeJoystick() override;
    uint32_t JoystickCount() override;
    uint32_t ReadJoystick(uint32_t id, JoystickReading& reading) override;

private:
    // The record joyGetPos fills; z is read by the library but not passed on in the reading.
    struct JoyInfo
    {
        UINT x;
        UINT y;
        UINT z;
        UINT buttons;
    };
    using JoyGetPos = UINT(WINAPI*)(UINT, JoyInfo*);
    using JoyGetNumDevs = UINT(WINAPI*)();

    // Null whenever no joystick library is loaded; LoadJoystick and FreeJoystick set and clear it
    // together with both pointers.
    HMODULE m_winmm = nullptr;
    JoyGetPos m_joyGetPos = nullptr;
    JoyGetNumDevs m_joyGetNumDevs = nullptr;
};
