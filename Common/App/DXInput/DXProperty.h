#pragma once
#define DIRECTINPUT_VERSION 0x0800
#include <dinput.h>

#include <cstdint>

// DirectInput names its predefined properties by small integers in place of
// GUID addresses (DIPROP_RANGE is 4). C++ may not bind a reference to such
// an address, so these calls go through the COM table with a pointer.
const uintptr_t AxisModeProperty = 2;
const uintptr_t RangeProperty = 4;
const uintptr_t AutoCenterProperty = 9;

HRESULT GetDeviceProperty(IDirectInputDevice8A* device, uintptr_t property, DIPROPHEADER* header);
HRESULT SetDeviceProperty(IDirectInputDevice8A* device, uintptr_t property, const DIPROPHEADER* header);
