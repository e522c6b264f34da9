#pragma once
#include "App/Input/InputControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a concrete service keeps per device.
class InputDeviceRecord
{
public:
    virtual ~InputDeviceRecord() = default;
};

// One input device with its controls; the device list owns it once.
struct InputDevice
{
    std::string name;
    std::unique_ptr<InputDeviceRecord> record;
    std::vector<uint8_t> state;
    std::vector<InputControl> digital;
    std::vector<InputControl> analog;
};
