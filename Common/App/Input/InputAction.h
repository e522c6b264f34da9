#pragma once
#include <cstdint>
#include <string>

// A named condition on one virtual key; the trigger is an InputTrigger.
struct InputAction
{
    int32_t trigger = 0;
    int32_t virtualKey = 0;
    std::string name;
};
