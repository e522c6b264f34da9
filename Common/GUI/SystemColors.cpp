/*
 * GetSysColor gives 0x00BBGGRR; red and blue swap and alpha is set, so 0x00336699 becomes
 * 0xFF996633.
 */
#include "GUI/SystemColors.h"

#include <windows.h>

namespace GUI
{
uint32_t SystemColorARGB(int index)
{
    DWORD bgr = GetSysColor(index);
    uint32_t r = bgr & 0xFF;
    uint32_t g = (bgr >> 8) & 0xFF;
    uint32_t b = (bgr >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}
}
