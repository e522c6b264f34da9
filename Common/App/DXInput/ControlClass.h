#pragma once
#include <cstdint>

// How a control counts, from its DirectInput object type; both the
// enumeration and the virtual keys take it from here.
enum class ControlClass
{
    Button,
    AbsoluteAxis,
    RelativeAxis,
    Hat,
    Wheel,
    Unsupported
};

ControlClass ClassOfControl(uint32_t typeFlags);
// The virtual keys of a control of that class: 1, 2, 2, 4, 1 and 0.
uint32_t VirtualKeysOf(ControlClass controlClass);
