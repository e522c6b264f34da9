/*
 * Sorts a DirectInput object's type flags into the classes the service handles, and gives the
 * number of virtual keys each class takes.
 */
#include "App/DXInput/ControlClass.h"

namespace
{
const uint32_t RelativeAxisBit = 0x1;
const uint32_t AbsoluteAxisBit = 0x2;
const uint32_t PushButtonBit = 0x4;
const uint32_t ToggleButtonBit = 0x8;
const uint32_t HatBit = 0x10;
}

// Buttons are tested first, so a flag word with both button and axis bits counts as a button.
ControlClass ClassOfControl(uint32_t typeFlags)
{
    if (typeFlags & (PushButtonBit | ToggleButtonBit))
        return ControlClass::Button;
    if (typeFlags & AbsoluteAxisBit)
        return ControlClass::AbsoluteAxis;
    if (typeFlags & RelativeAxisBit)
        return ControlClass::RelativeAxis;
    if (typeFlags & HatBit)
        return ControlClass::Hat;
    // A zero flag word is classed as a wheel.
    if (typeFlags == 0)
        return ControlClass::Wheel;
    return ControlClass::Unsupported;
}

uint32_t VirtualKeysOf(ControlClass controlClass)
{
    switch (controlClass)
    {
    case ControlClass::Button:
    case ControlClass::Wheel:
        // A button or wheel takes one key, an axis two (low and high), a hat four (left, right,
        // up, down) and an unsupported control none.
        return 1;
    case ControlClass::AbsoluteAxis:
    case ControlClass::RelativeAxis:
        return 2;
    case ControlClass::Hat:
        return 4;
    default:
        return 0;
    }
}
