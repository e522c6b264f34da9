/*
 * Forwards each polling call to the held DirectInput 8 device, and on destruction unacquires it
 * before dropping the wrapper's one reference.
 */
#include "App/DXInput/DXDevice8.h"

DXDevice8::~DXDevice8()
{
    m_device->Unacquire();
    m_device->Release();
}

HRESULT DXDevice8::Poll()
{
    return m_device->Poll();
}

HRESULT DXDevice8::Acquire()
{
    return m_device->Acquire();
}

HRESULT DXDevice8::Unacquire()
{
    return m_device->Unacquire();
}

HRESULT DXDevice8::GetDeviceState(uint32_t size, void* data)
{
    return m_device->GetDeviceState(size, data);
}
