#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

// What a window's client area shows, read back with BitBlt: width x height
// pixels, top-down, 0x00RRGGBB.
std::vector<uint32_t> ReadClientPixels(HWND window, int width, int height);
