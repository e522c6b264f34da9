#pragma once
#include <windows.h>

#include <cstdint>

// Every system read of the input services, so that tests can script them.
class IInputPlatform
{
public:
    struct JoystickReading
    {
        uint32_t x = 0;
        uint32_t y = 0;
        uint32_t buttons = 0;
    };

    virtual ~IInputPlatform() = default;

    // Milliseconds of the system clock.
    virtual uint32_t TickCount() = 0;
    // Screen coordinates of the cursor; false when it cannot be read.
    virtual bool CursorPos(POINT& point) = 0;
    // Screen point to client coordinates of the window.
    virtual bool ScreenToClient(HWND window, POINT& point) = 0;
    // Client point of one window to client coordinates of another.
    virtual void MapPoint(HWND from, HWND to, POINT& point) = 0;
    virtual bool ClientSize(HWND window, int& width, int& height) = 0;
    virtual bool IsWindow(HWND window) = 0;
    virtual HWND ActiveWindow() = 0;
    // The asynchronous state of a Windows virtual key; the top bit is down.
    virtual int16_t AsyncKeyState(int virtualKey) = 0;
    virtual bool MouseButtonsSwapped() = 0;
    // The system keyboard settings: delay 0 to 3, speed 0 to 31.
    virtual uint32_t KeyboardDelay() = 0;
    virtual uint32_t KeyboardSpeed() = 0;
    // True while the process ends: other modules, and the program's objects,
    // may be gone already.
    virtual bool ProcessEnding() = 0;

    // Loads the multimedia joystick functions; false when they are missing.
    virtual bool LoadJoystick() = 0;
    virtual void FreeJoystick() = 0;
    virtual uint32_t JoystickCount() = 0;
    // The joystick function's result: 0 when the reading is valid.
    virtual uint32_t ReadJoystick(uint32_t id, JoystickReading& reading) = 0;
};
