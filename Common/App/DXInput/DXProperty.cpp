/*
 * Calls GetProperty and SetProperty of a DirectInput 8 device through its COM function table. The
 * property number is reinterpreted as the GUID pointer, and the device is passed as the explicit
 * first argument, as every COM method receives it.
 */
#include "App/DXInput/DXProperty.h"

namespace
{
// Slots of IDirectInputDevice8A: IUnknown's three, GetCapabilities,
// EnumObjects, then GetProperty and SetProperty.
const int GetPropertySlot = 5;
const int SetPropertySlot = 6;

using GetPropertyCall = HRESULT(STDMETHODCALLTYPE*)(IDirectInputDevice8A*, const GUID*, DIPROPHEADER*);
using SetPropertyCall = HRESULT(STDMETHODCALLTYPE*)(IDirectInputDevice8A*, const GUID*, const DIPROPHEADER*);

void* Slot(IDirectInputDevice8A* device, int slot)
{
    // The object's first word points to its function table, read here as an array of entries
    // indexed by slot.
    void** table = *reinterpret_cast<void***>(device);
    return table[slot];
}

const GUID* PropertyGuid(uintptr_t property)
{
    // The integer itself becomes the pointer and is never dereferenced here.
    return reinterpret_cast<const GUID*>(property);
}
}

HRESULT GetDeviceProperty(IDirectInputDevice8A* device, uintptr_t property, DIPROPHEADER* header)
{
    auto call = reinterpret_cast<GetPropertyCall>(Slot(device, GetPropertySlot));
    return call(device, PropertyGuid(property), header);
}

HRESULT SetDeviceProperty(IDirectInputDevice8A* device, uintptr_t property, const DIPROPHEADER* header)
{
    auto call = reinterpret_cast<SetPropertyCall>(Slot(device, SetPropertySlot));
    return call(device, PropertyGuid(property), header);
}
