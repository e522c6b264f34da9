#pragma once
#include <windows.h>

namespace Quarvid
{
// Switches a window between its own frame and a borderless popup over its
// monitor. The flag changes before the window moves, so the WM_SIZE that the
// move sends already sees the new state.
class WindowMode
{
public:
    bool IsFullScreen() const { return m_fullScreen; }
    // True when the window was switched.
    bool Toggle(HWND window);
    // Back to the framed window when full screen.
    void Leave(HWND window);

private:
    bool Enter(HWND window);

    bool m_fullScreen = false;
    LONG_PTR m_style = 0;
    RECT m_rect{};
};
}
