/*
 * Creates the viewer's top-level window and routes its messages to the owning object. The
 * constructor passes the object's own address as the window's creation parameter. The window
 * procedure stores that address in the window's user data on WM_NCCREATE, and later messages find
 * the object there. WM_COPYDATA goes to the stored callback, and WM_DESTROY clears the handle, so
 * Handle() and the destructor see the window as gone.
 */
#include "ViewerWindow.h"

namespace
{
const char* const ClassName = "TessaryViewerWindow";

void RegisterViewerClass(WNDPROC proc)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = ClassName;
    RegisterClassA(&windowClass);  // fails harmlessly when already registered
}
}

ViewerWindow::ViewerWindow(DataHandler onData, bool visible)
    : m_onData(std::move(onData))
{
    RegisterViewerClass(&ViewerWindow::WindowProc);
    m_window = CreateWindowExA(0, ClassName, Title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                               640, 400, nullptr, nullptr, GetModuleHandleA(nullptr), this);
    if (m_window && visible)
        ShowWindow(m_window, SW_SHOW);
}

ViewerWindow::~ViewerWindow()
{
    if (m_window)
        DestroyWindow(m_window);
}

LRESULT CALLBACK ViewerWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // WM_NCCREATE is the point where the pointer is stored. Any message handled before it
        // finds null user data, so the WM_COPYDATA and WM_DESTROY branches are skipped and it goes
        // straight to DefWindowProcA.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<ViewerWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_COPYDATA && self)
    {
        if (self->m_onData)
            self->m_onData(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        // Returning TRUE tells the sender that the copied data was accepted.
        return TRUE;
    }
    if (message == WM_DESTROY && self)
        self->m_window = nullptr;
    return DefWindowProcA(window, message, wParam, lParam);
}
