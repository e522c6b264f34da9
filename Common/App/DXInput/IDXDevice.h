#pragma once
#include <windows.h>

#include <cstdint>

// The polling operations of one DirectInput device, so that tests can
// script them.
class IDXDevice
{
public:
    virtual ~IDXDevice() = default;
    virtual HRESULT Poll() = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT GetDeviceState(uint32_t size, void* data) = 0;
};
