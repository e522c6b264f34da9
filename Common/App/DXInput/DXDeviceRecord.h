#pragma once
#include "App/Input/InputDevice.h"
#include "App/DXInput/IDXDevice.h"

#include <memory>
#include <vector>

struct IDirectInputEffect;

// What CDXInput keeps per device: the device, its constant-force effect
// and the force-feedback axes.
class DXDeviceRecord : public InputDeviceRecord
{
public:
    explicit DXDeviceRecord(std::unique_ptr<IDXDevice> device) : device(std::move(device)) {}
    // Stops and releases the effect, then the device.
    ~DXDeviceRecord() override;

    // Restarts the effect, one iteration; nothing without one.
    void StartEffect();
    void StopEffect();

    std::unique_ptr<IDXDevice> device;
    IDirectInputEffect* effect = nullptr;
    std::vector<uint32_t> axisOffsets;
    uint32_t axisCount = 0;
    int32_t directions[2] = {0, 0};
};

// The effect's magnitude for the axis directions: the first direction with
// one axis, the truncated length of both with two.
int32_t ForceMagnitude(uint32_t axisCount, const int32_t directions[2]);
