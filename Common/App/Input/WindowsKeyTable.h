#pragma once
#include <cstdint>

// The key code of a Windows virtual-key code: 240 entries, 0 for keys
// without one and for every code of 240 and above. The punctuation rows
// follow a German keyboard layout.
int32_t KeyCodeOfWindowsKey(uint64_t windowsKey);
