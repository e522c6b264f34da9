#pragma once
#include <cstdint>
#include <string>

// Where a control belongs; the axis bits mark the X and Y axes.
enum DeviceKind : uint32_t
{
    KeyboardKind = 1,
    MouseKind = 2,
    FirstJoystickKind = 4,
    SecondJoystickKind = 8,
    XAxisKind = 0x10000,
    YAxisKind = 0x20000
};

enum InputControlType : int32_t
{
    WheelControl = 0,
    ButtonControl = 1,
    AbsoluteAxisControl = 2,
    RelativeAxisControl = 3,
    HatControl = 4
};

// One control of an input device, as the service enumerated it.
struct InputControl
{
    std::string name;
    int32_t type = 0;
    // Offset of the control's value in the device state.
    uint32_t dataOffset = 0;
    // The DirectInput object type; 0 for the wheel.
    uint32_t typeFlags = 0;
    int32_t device = -1;
    int32_t globalIndex = -1;
    int32_t firstVirtualKey = -1;
    int32_t analogIndex = -1;
    int32_t digitalIndex = -1;
    uint32_t kind = 0;
    // Windows virtual-key code of a keyboard key, 0 when none.
    int32_t windowsKey = 0;
    // The range minimum, or the previous reading of a relative axis.
    int32_t minimum = 0;
    int32_t maximum = 65535;
    int32_t value = 0;
};
