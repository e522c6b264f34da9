#pragma once
#include <cstdint>

namespace GUI
{
// A Windows system colour as 0xFFRRGGBB.
uint32_t SystemColorARGB(int index);
}
