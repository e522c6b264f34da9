#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

// A shown top-level window with a client area of the given size, for pages
// to paint into and tests to read back with BitBlt.
class PageWindow
{
public:
    PageWindow(int clientWidth, int clientHeight);
    ~PageWindow();
    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    HWND Handle() const { return m_window; }
    void Pump();
    // The client area as 0x00RRGGBB values, rows top-down.
    std::vector<uint32_t> ReadClient() const;

private:
    HWND m_window = nullptr;
    int m_width;
    int m_height;
};

// True when this machine gives a DirectDraw object. DirectDraw pages are made
// only then: a page that gets none shows a message box and waits.
bool DirectDrawAvailable();
