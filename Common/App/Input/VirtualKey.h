#pragma once
#include <cstdint>
#include <string>

// One numbered digital input of the input service.
struct VirtualKey
{
    std::string name;
    // Index of its control in the digital control list.
    uint32_t controlIndex = 0;
    int32_t indexInDevice = -1;
    // 0 when the virtual key has no key code.
    int32_t keyCode = 0;
    uint8_t held = 0;
    // Set by every update that finds the key up, cleared when a press is reported.
    uint8_t releaseFlag = 0;
    // Service clock of the last press or repeat.
    uint32_t time = 0;
    uint8_t firstRepeatPending = 0;
    // Set on the update that pressed or repeated the key.
    uint8_t pressPulse = 0;
};
