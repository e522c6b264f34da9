#include "PageWindow.h"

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
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

std::vector<uint32_t> PageWindow::ReadClient() const
{
    std::vector<uint32_t> pixels(size_t(m_width) * size_t(m_height));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = m_width;
    info.bmiHeader.biHeight = -m_height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC windowDC = GetDC(m_window);
    HDC memoryDC = CreateCompatibleDC(windowDC);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(windowDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memoryDC, bitmap);
    BitBlt(memoryDC, 0, 0, m_width, m_height, windowDC, 0, 0, SRCCOPY);
    GdiFlush();
    const uint32_t* read = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = read[i] & 0xFFFFFF;
    SelectObject(memoryDC, previous);
    DeleteObject(bitmap);
    DeleteDC(memoryDC);
    ReleaseDC(m_window, windowDC);
    return pixels;
}

bool DirectDrawAvailable()
{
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
