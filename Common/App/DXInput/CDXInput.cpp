/*
 * Runs DirectInput 8 input behind the VBasicInput service. Initialize creates the DirectInput
 * object, enumerates every attached device through EnumerateDevice (in the enumeration file), then
 * builds the virtual keys. Update moves the mouse position from the cursor and polls each device
 * in turn. HandleWindowMessage acquires or releases devices as the window's activation changes.
 * The force-feedback methods check the device index and the record's effect before they touch the
 * constant-force effect made by CreateFFEffect.
 */
#include "App/DXInput/CDXInput.h"

#include "App/DXInput/DXDevice8.h"

#include <algorithm>

namespace
{
const char* const FullChannel = "Input.Full";
const char* const GeneralChannel = "Input.General";

BOOL CALLBACK EnumerateDeviceCallback(const DIDEVICEINSTANCEA* instance, void* service)
{
    // Every device is handed to the service, and enumeration always continues, so one device that
    // fails to open does not stop the others.
    static_cast<CDXInput*>(service)->EnumerateDevice(*instance);
    return DIENUM_CONTINUE;
}
}

// The base is given the member platform m_win32; the other constructor takes a caller's platform
// instead.
CDXInput::CDXInput() : VBasicInput(m_win32)
{
    // The window counts as active from the start, so PollDevice may acquire devices before any
    // activation message arrives.
    m_active = true;
}

CDXInput::CDXInput(IInputPlatform& platform) : VBasicInput(platform)
{
    m_active = true;
}

CDXInput::~CDXInput()
{
    // ReleaseDevices sets m_directInput to null, so it does not release the DirectInput object
    // again if Release has already run.
    ReleaseForDestruction();
    ReleaseDevices();
}

void CDXInput::ReleaseDevices()
{
    m_devices.clear();
    m_digital.clear();
    m_analog.clear();
    // The vectors are cleared before the DirectInput object is released.
    if (m_directInput)
        m_directInput->Release();
    m_directInput = nullptr;
}

bool CDXInput::Initialize(QZ::IEnvironment* environment, HWND window)
{
    // A second call does nothing while the service is up; Release clears m_initialized so the
    // service can be set up again.
    if (m_initialized)
        return true;
    if (!VBasicInput::Initialize(environment, window))
        return false;
    Log(FullChannel, "DXInput Initialize");

    // Without a window, the executable's module instance is given to DirectInput8Create.
    HINSTANCE instance = window ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE))
                                : GetModuleHandleA(nullptr);
    void* created = nullptr;
    if (FAILED(DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8A, &created, nullptr)))
    {
        Log(FullChannel, "DXInput DirectInput8Create failed");
        // Each failure path undoes the base set-up that VBasicInput::Initialize did, so a failed
        // Initialize leaves nothing subclassed.
        RemoveSubclassing();
        return false;
    }
    m_directInput = static_cast<IDirectInput8A*>(created);
    m_devices.reserve(5);
    m_enumDevice = 0;
    m_joystickCount = 0;
    // Key 0 is reserved for "No Key", so AddControl numbers the first control's keys from 1.
    m_keyCount = 1;

    Log(FullChannel, "DXInput Enumerating Devices");
    if (FAILED(m_directInput->EnumDevices(DI8DEVCLASS_ALL, EnumerateDeviceCallback, this, DIEDFL_ATTACHEDONLY)))
    {
        Log(FullChannel, "DXInput Enumerating Devices failed");
        ReleaseDevices();
        RemoveSubclassing();
        return false;
    }
    Log(FullChannel, "DXInput Enumerating Devices done");
    Log(FullChannel, "DXInput Creating Virtual Keys");
    // Virtual keys can only be built once every device has been enumerated, since AddControl has
    // counted their number in m_keyCount by then.
    CreateVirtualKeys();
    Log(FullChannel, "DXInput Creating Virtual Keys done");
    Log(FullChannel, "DXInput Initialize done");
    m_initialized = true;
    return true;
}

bool CDXInput::Release()
{
    if (!m_initialized)
        return true;
    Log(FullChannel, "DXInput Release");
    // The keys refer to device controls by index, so they are cleared before the devices go.
    m_keys.clear();
    ReleaseDevices();
    VBasicInput::Release();
    Log(FullChannel, "DXInput Release done");
    m_initialized = false;
    return true;
}

void CDXInput::Update()
{
    if (!m_initialized)
        return;
    BeginUpdate();
    POINT cursor;
    if (m_platform.CursorPos(cursor))
    {
        // With a cursor window set, the cursor is turned into that window's client coordinates;
        // otherwise screen coordinates are used.
        if (m_cursorWindow)
            m_platform.ScreenToClient(m_cursorWindow, cursor);
        SetMousePosition(Point(cursor.x, cursor.y));
    }
    // The loop checks m_initialized on every step, so it stops as soon as the service has been
    // released during a poll.
    for (size_t device = 0; device < m_devices.size() && m_initialized; ++device)
        PollDevice(static_cast<int32_t>(device));
}

// Devices follow the window's activation; the message goes on afterwards.
LRESULT CDXInput::HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ProcessWindowMessage(window, message, wParam, lParam);
    if (message == WM_ACTIVATE && m_initialized)
    {
        for (size_t device = 0; device < m_devices.size(); ++device)
        {
            DXDeviceRecord* record = RecordOf(static_cast<uint32_t>(device));
            if (!record || !record->device)
                continue;
            if (m_active)
            {
                record->device->Acquire();
                record->StartEffect();
            }
            else
            {
                record->StopEffect();
                record->device->Unacquire();
            }
        }
    }
    return PassMessageOn(window, message, wParam, lParam);
}

DXDeviceRecord* CDXInput::RecordOf(uint32_t device)
{
    // An index past the last device gives null rather than a record.
    if (device >= m_devices.size())
        return nullptr;
    return static_cast<DXDeviceRecord*>(m_devices[device].record.get());
}

bool CDXInput::HasForceFeedback(uint32_t device)
{
    if (device >= m_devices.size())
    {
        Log(GeneralChannel, "Device index out of bounds");
        return false;
    }
    DXDeviceRecord* record = RecordOf(device);
    // A device counts as having force feedback only when CreateFFEffect made its effect.
    return record && record->effect;
}

uint32_t CDXInput::GetForceFeedbackAxes(uint32_t device)
{
    if (device >= m_devices.size())
    {
        Log(GeneralChannel, "Device index out of bounds");
        return 0;
    }
    DXDeviceRecord* record = RecordOf(device);
    if (!record || !record->effect)
    {
        Log(GeneralChannel, "Accessing device with no effect available");
        return 0;
    }
    return record->axisCount;
}

bool CDXInput::SetDeviceForce(uint32_t device, uint32_t axis, int32_t force)
{
    if (device >= m_devices.size())
    {
        Log(GeneralChannel, "Device index out of bounds");
        return false;
    }
    DXDeviceRecord* record = RecordOf(device);
    if (!record || !record->effect)
    {
        Log(GeneralChannel, "SetDeviceForce: Accessing Device with no effect available");
        return false;
    }
    if (axis >= record->axisCount)
    {
        Log(GeneralChannel, "SetDeviceForce: Axis index out of bounds");
        return false;
    }
    // The force is clamped to -100..100 and scaled to DirectInput's units, for example 150 becomes
    // 10000 and -30 becomes -3000; the value is kept per axis so the other axis keeps its last
    // force.
    record->directions[axis] = std::clamp(force, -100, 100) * 100;
    DICONSTANTFORCE constant{ForceMagnitude(record->axisCount, record->directions)};
    DIEFFECT effect{};
    effect.dwSize = sizeof(DIEFFECT);
    effect.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    effect.cAxes = record->axisCount;
    // Only the first two directions are copied, since CreateFFEffect caps axisCount at 2.
    LONG directions[2] = {record->directions[0], record->directions[1]};
    effect.rglDirection = directions;
    effect.cbTypeSpecificParams = sizeof(DICONSTANTFORCE);
    effect.lpvTypeSpecificParams = &constant;
    // DIEP_START already restarts the effect with its new parameters, and Start then runs it once
    // more with no flags.
    if (FAILED(record->effect->SetParameters(&effect, DIEP_DIRECTION | DIEP_TYPESPECIFICPARAMS | DIEP_START)))
        return false;
    record->effect->Start(1, 0);
    return true;
}
