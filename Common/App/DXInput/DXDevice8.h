/*
 * Wraps a raw DirectInput 8 device pointer behind IDXDevice. The wrapper takes over one reference,
 * which its destructor releases, so copying is deleted: two copies would release the same
 * reference twice.
 */
#pragma once
#include "App/DXInput/IDXDevice.h"

// Set before dinput.h so that the header declares the version 8 interfaces such as
// IDirectInputDevice8A.
#define DIRECTINPUT_VERSION 0x0800
#include <dinput.h>

// A DirectInput 8 device; releasing it unacquires it first.
class DXDevice8 : public IDXDevice
{
public:
    explicit DXDevice8(IDirectInputDevice8A* device) : m_device(device) {}
    DXDevice8(const DXDevice8&) = delete;
    DXDevice8& operator=(const DXDevice8&) = delete;
    ~DXDevice8() override;

    HRESULT Poll() override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(uint32_t size, void* data) override;

    IDirectInputDevice8A* Device() const { return m_device; }

private:
    IDirectInputDevice8A* m_device;
};
