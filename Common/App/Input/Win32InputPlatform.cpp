/*
 * Implements the platform interface by forwarding each call to its Win32 function and turning BOOL
 * results into bool. The joystick methods reach winmm only through pointers that LoadJoystick
 * fills and FreeJoystick clears. Without the library loaded, the joystick methods report zero
 * devices or the unplugged result. The destructor frees the library, so each object owns one load
 * of it.
 */
#include "App/Input/Win32InputPlatform.h"

namespace
{
// The multimedia result of a joystick that is not plugged in.
const uint32_t JoystickUnplugged = 167;
}

Win32InputPlatform::~Win32InputPlatform()
{
    FreeJoystick();
}

uint32_t Win32InputPlatform::TickCount()
{
    return GetTickCount();
}

bool Win32InputPlatform::CursorPos(POINT& point)
{
    return GetCursorPos(&point) != FALSE;
}

bool Win32InputPlatform::ScreenToClient(HWND window, POINT& point)
{
    return ::ScreenToClient(window, &point) != FALSE;
}

void Win32InputPlatform::MapPoint(HWND from, HWND to, POINT& point)
{
    MapWindowPoints(from, to, &point, 1);
}

bool Win32InputPlatform::ClientSize(HWND window, int& width, int& height)
{
    RECT client;
    if (!GetClientRect(window, &client))
        return false;
    width = client.right - client.left;
    height = client.bottom - client.top;
    return true;
}

bool Win32InputPlatform::IsWindow(HWND window)
{
    return ::IsWindow(window) != FALSE;
}

HWND Win32InputPlatform::ActiveWindow()
{
    return GetActiveWindow();
}

int16_t Win32InputPlatform::AsyncKeyState(int virtualKey)
{
    // The cast keeps all 16 bits, so a key whose high bit is set reads as a negative value.
    return static_cast<int16_t>(GetAsyncKeyState(virtualKey));
}

bool Win32InputPlatform::MouseButtonsSwapped()
{
    return GetSystemMetrics(SM_SWAPBUTTON) != 0;
}

uint32_t Win32InputPlatform::KeyboardDelay()
{
    UINT delay = 0;
    // The call's result is ignored; on failure the zero set above is returned.
    SystemParametersInfoA(SPI_GETKEYBOARDDELAY, 0, &delay, 0);
    return delay;
}

uint32_t Win32InputPlatform::KeyboardSpeed()
{
    DWORD speed = 0;
    SystemParametersInfoA(SPI_GETKEYBOARDSPEED, 0, &speed, 0);
    return speed;
}

bool Win32InputPlatform::ProcessEnding()
{
    using ShutdownInProgress = BOOLEAN(WINAPI*)();
    // Looked up by name in the already loaded ntdll; if the module or the export is missing, the
    // answer is false rather than an error.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    auto query = ntdll ? reinterpret_cast<ShutdownInProgress>(
                             reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlDllShutdownInProgress")))
                       : nullptr;
    return query && query();
}

bool Win32InputPlatform::LoadJoystick()
{
    // Freeing first lets LoadJoystick run again without keeping an earlier reference to the
    // library.
    FreeJoystick();
    m_winmm = LoadLibraryA("winmm.dll");
    if (!m_winmm)
        return false;
    m_joyGetPos = reinterpret_cast<JoyGetPos>(reinterpret_cast<void*>(GetProcAddress(m_winmm, "joyGetPos")));
    m_joyGetNumDevs =
        reinterpret_cast<JoyGetNumDevs>(reinterpret_cast<void*>(GetProcAddress(m_winmm, "joyGetNumDevs")));
    // Both exports are needed; if either is missing, the library is released and all three members
    // cleared, so the joystick methods behave as with no joystick.
    if (m_joyGetPos && m_joyGetNumDevs)
        return true;
    FreeJoystick();
    return false;
}

void Win32InputPlatform::FreeJoystick()
{
    if (m_winmm)
        FreeLibrary(m_winmm);
    m_winmm = nullptr;
    m_joyGetPos = nullptr;
    m_joyGetNumDevs = nullptr;
}

uint32_t Win32InputPlatform::JoystickCount()
{
    return m_joyGetNumDevs ? m_joyGetNumDevs() : 0;
}

uint32_t Win32InputPlatform::ReadJoystick(uint32_t id, JoystickReading& reading)
{
    if (!m_joyGetPos)
        return JoystickUnplugged;
    // Zeroed first, so a failed read still fills the reading with zeros; the result code goes back
    // unchanged.
    JoyInfo info{};
    UINT result = m_joyGetPos(id, &info);
    reading.x = info.x;
    reading.y = info.y;
    reading.buttons = info.buttons;
    return result;
}
