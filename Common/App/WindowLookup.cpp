/*
 * EnumWindows hands each top-level window to CollectWindow, which appends it to the vector passed
 * through the LPARAM.
 */
#include "App/WindowLookup.h"

#include <string_view>

namespace Win::Util
{
namespace
{
BOOL CALLBACK CollectWindow(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}
}

std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> windows;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

HWND FindWindowByTitlePart(std::string_view text)
{
    for (HWND window : TopLevelWindows())
    {
        char title[260];
        // Longer titles are cut to fit the buffer, and an empty or unreadable title is skipped.
        int length = GetWindowTextA(window, title, sizeof title);
        if (length > 0 && std::string_view(title, static_cast<size_t>(length)).find(text) != std::string_view::npos)
            return window;
    }
    return nullptr;
}
}
