/*
 * Switches a window between its framed state and a borderless popup that covers the nearest
 * monitor. Entering saves the window's style and rectangle, and leaving puts them back. Toggle
 * picks the direction from m_fullScreen. Enter and Leave both set the flag before they move the
 * window.
 */
#include "Core/WindowMode.h"

namespace Quarvid
{
bool WindowMode::Toggle(HWND window)
{
    if (!IsWindow(window))
        return false;
    if (!m_fullScreen)
        return Enter(window);
    Leave(window);
    return true;
}

bool WindowMode::Enter(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    // Nothing changes unless both the monitor area and the current rectangle are read, so a
    // failure here leaves the object in framed mode.
    if (!GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) ||
        !GetWindowRect(window, &m_rect))
        return false;
    m_style = GetWindowLongPtrA(window, GWL_STYLE);
    m_fullScreen = true;
    // Only the overlapped-window frame bits are removed, so other style bits such as WS_VISIBLE
    // are kept. The saved m_style is what Leave restores.
    SetWindowLongPtrA(window, GWL_STYLE, (m_style & ~LONG_PTR(WS_OVERLAPPEDWINDOW)) | WS_POPUP);
    const RECT& area = monitor.rcMonitor;
    SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    return true;
}

void WindowMode::Leave(HWND window)
{
    if (!m_fullScreen)
        return;
    m_fullScreen = false;
    // The flag is cleared before this test, so a destroyed window still leaves the object in
    // framed mode for the next Toggle.
    if (!IsWindow(window))
        return;
    SetWindowLongPtrA(window, GWL_STYLE, m_style);
    SetWindowPos(window, nullptr, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top,
                 SWP_FRAMECHANGED | SWP_NOZORDER | SWP_SHOWWINDOW);
}
}
