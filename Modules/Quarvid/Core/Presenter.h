#pragma once
#include <windows.h>

#include <cstdint>

namespace Quarvid
{
// Puts width x height top-down 32-bit pixels into the window's client area:
// 1:1 when the client has that size, else stretched (COLORONCOLOR) into the
// largest centred fit with black bars around it.
bool PresentPixels(HWND window, const uint32_t* pixels, int width, int height);

// The centred fit of width x height in the client rectangle.
RECT FitRect(const RECT& client, int width, int height);
}
