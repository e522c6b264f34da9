/*
 * Handles the window messages that the subclass manager routes to the service. Mouse messages
 * update the three button keys and the cursor position. Key and character messages become input
 * events, and the wheel sends one event and one handler call per notch. Activation and size
 * messages keep m_active and the client size current, and every message is then passed on along
 * the chain.
 */
#include "App/Input/VBasicInput.h"

#include "App/Input/WindowsKeyTable.h"
#include "Data/ISubclassManager.h"

#include <windowsx.h>

LRESULT VBasicInput::HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ProcessWindowMessage(window, message, wParam, lParam);
    return PassMessageOn(window, message, wParam, lParam);
}

// Mouse messages take their point from the message, in client coordinates
// of the window that received it.
void VBasicInput::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_initialized)
        return;
    // The range covers moves and every left, right and middle button message. Each of them carries
    // all three button states in wParam, so any one of them brings all three keys in line.
    if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK)
    {
        SetVKeyState(static_cast<uint32_t>(VirtualKeyOf(216)), (wParam & MK_LBUTTON) != 0);
        SetVKeyState(static_cast<uint32_t>(VirtualKeyOf(217)), (wParam & MK_RBUTTON) != 0);
        SetVKeyState(static_cast<uint32_t>(VirtualKeyOf(218)), (wParam & MK_MBUTTON) != 0);
        // A handler run by the button changes may have released the service.
        if (!m_initialized)
            return;
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (window != m_cursorWindow)
            m_platform.MapPoint(window, m_cursorWindow, point);
        SetMousePosition(Point(point.x, point.y));
        return;
    }
    switch (message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (m_active)
            SendInputEvent(5, static_cast<int32_t>(wParam), Modifiers());
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (m_active)
            SendInputEvent(6, static_cast<int32_t>(wParam), Modifiers());
        break;
    case WM_CHAR:
        // Event 2 carries the key code of the character and the character itself.
        if (m_active)
            SendInputEvent(2, KeyCodeOfWindowsKey(wParam), static_cast<int32_t>(wParam));
        break;
    case WM_MOUSEWHEEL:
    {
        if (!m_active)
            break;
        // Example: a delta of -240 is -2 notches, so event 4 and the Pressed handler of key code
        // 292 run twice. Positive notches use event 3 and key code 291 instead.
        int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        for (; notches < 0 && m_initialized; ++notches)
        {
            SendInputEvent(4, PackPoint(m_mouse), GetMouseButtons());
            if (m_initialized)
                CallKeyHandler(static_cast<uint32_t>(VirtualKeyOf(292)), Vantor::TriggerPressed);
        }
        for (; notches > 0 && m_initialized; --notches)
        {
            SendInputEvent(3, PackPoint(m_mouse), GetMouseButtons());
            if (m_initialized)
                CallKeyHandler(static_cast<uint32_t>(VirtualKeyOf(291)), Vantor::TriggerPressed);
        }
        break;
    }
    case WM_ACTIVATE:
        // The high word is the minimised flag, not the activation.
        m_active = LOWORD(wParam) != WA_INACTIVE;
        break;
    case WM_SIZE:
        // Only the service window's size is kept; ToRenderArea queries any other cursor window
        // itself.
        if (window == m_window)
        {
            m_clientWidth = LOWORD(lParam);
            m_clientHeight = HIWORD(lParam);
        }
        break;
    default:
        break;
    }
}

LRESULT VBasicInput::PassMessageOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    QZ::IService* manager = m_inputEnvironment ? m_inputEnvironment->GetService("SubclassManager") : nullptr;
    // With no manager, the message ends here with 0.
    if (!manager)
        return 0;
    return static_cast<ISubclassManager*>(manager)->CallNext(window, message, wParam, lParam);
}
