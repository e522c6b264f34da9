#pragma once
#include <windows.h>

#include <string_view>
#include <vector>

namespace Win::Util
{
// Every top-level window, in the order the system enumerates them.
std::vector<HWND> TopLevelWindows();
// The first top-level window whose title (its first 259 characters) holds the text.
HWND FindWindowByTitlePart(std::string_view text);
}
