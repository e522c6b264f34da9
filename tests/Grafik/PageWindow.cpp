/*
 * Implements the PageWindow test window and the DirectDraw probe declared beside it. The
 * constructor creates a topmost popup at the screen origin, shows and updates it, then drains
 * pending messages so the client area is painted before ReadClient copies it out through
 * ReadClientPixels. The window class is registered once per process on first use.
 */
#include "PageWindow.h"

#include "ClientPixels.h"

#include <ddraw.h>

namespace
{
const char* WindowClass()
{
    static bool registered = false;
    if (!registered)
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "GrafikPageWindow";
        RegisterClassA(&windowClass);
        registered = true;
    }
    return "GrafikPageWindow";
}
}

PageWindow::PageWindow(int clientWidth, int clientHeight) : m_width(clientWidth), m_height(clientHeight)
{
    // WS_POPUP has no border or caption, so the requested window size is also the client size that
    // ReadClient reads.
    m_window = CreateWindowExA(WS_EX_TOPMOST, WindowClass(), "Page test", WS_POPUP, 0, 0, clientWidth, clientHeight,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(m_window, SW_SHOWNORMAL);
    UpdateWindow(m_window);
    Pump();
}

PageWindow::~PageWindow()
{
    DestroyWindow(m_window);
}

void PageWindow::Pump()
{
    MSG message;
    // PeekMessageA with PM_REMOVE returns at once when the queue is empty, so Pump dispatches what
    // is waiting and never blocks.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

std::vector<uint32_t> PageWindow::ReadClient() const
{
    return ReadClientPixels(m_window, m_width, m_height);
}

bool DirectDrawAvailable()
{
    // ddraw.dll is loaded at run time, so a machine without it gets false instead of a
    // missing-import failure. The probe object is released and the library freed before returning.
    HMODULE library = LoadLibraryA("ddraw.dll");
    if (!library)
        return false;
    using Create = HRESULT(WINAPI*)(GUID*, IDirectDraw**, IUnknown*);
    auto create = reinterpret_cast<Create>(reinterpret_cast<void*>(GetProcAddress(library, "DirectDrawCreate")));
    IDirectDraw* object = nullptr;
    bool available = create && SUCCEEDED(create(nullptr, &object, nullptr)) && object;
    if (object)
        object->Release();
    FreeLibrary(library);
    return available;
}
