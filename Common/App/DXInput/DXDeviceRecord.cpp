/*
 * Drives a device record's optional force-feedback effect and turns up to two axis directions into
 * the constant force's magnitude.
 */
#include "App/DXInput/DXDeviceRecord.h"

#define DIRECTINPUT_VERSION 0x0800
#include <dinput.h>

#include <cmath>

DXDeviceRecord::~DXDeviceRecord()
{
    if (effect)
    {
        effect->Stop();
        effect->Release();
    }
}

void DXDeviceRecord::StartEffect()
{
    if (effect)
        effect->Start(1, 0);
}

void DXDeviceRecord::StopEffect()
{
    if (effect)
        effect->Stop();
}

int32_t ForceMagnitude(uint32_t axisCount, const int32_t directions[2])
{
    if (axisCount < 2)
        return directions[0];
    double first = directions[0];
    double second = directions[1];
    // With two axes, directions 3 and 4 give 5, and the cast truncates a length of 4.9 to 4.
    return static_cast<int32_t>(std::sqrt(first * first + second * second));
}
