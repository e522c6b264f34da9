#pragma once
#include <windows.h>

#include <string>

namespace Win::Util
{
// The shell's folder dialog over file-system folders: the chosen path with a
// trailing backslash, empty when cancelled.
std::string BrowseForFolder(HWND owner, const char* title);
}
