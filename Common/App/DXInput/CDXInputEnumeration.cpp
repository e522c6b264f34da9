/*
 * Builds the device and control lists that the rest of the service reads while DirectInput
 * enumerates. EnumerateDevice opens each device, adds it, and records its index and type in
 * m_enumDevice and m_enumDeviceType. It then has EnumerateObject turn each of the device's objects
 * into a control through AddControl. Once a device's objects are in, the device gets its data
 * format and, when it has a force-feedback driver, a constant-force effect. AddControl's running
 * m_keyCount gives the size of the virtual key array that CreateVirtualKeys builds afterwards.
 */
#include "App/DXInput/CDXInput.h"

#include "App/DXInput/ControlClass.h"
#include "App/DXInput/DXDevice8.h"
#include "App/DXInput/DXProperty.h"
#include "App/Input/WindowsKeyTable.h"

#include <algorithm>

namespace
{
const char* const FullChannel = "Input.Full";
const char* const GeneralChannel = "Input.General";
const uint32_t MouseType = DI8DEVTYPE_MOUSE;
const uint32_t KeyboardType = DI8DEVTYPE_KEYBOARD;

BOOL CALLBACK EnumerateObjectCallback(const DIDEVICEOBJECTINSTANCEA* object, void* service)
{
    // Every object is handed to the service, and enumeration always continues past objects it
    // cannot use.
    static_cast<CDXInput*>(service)->EnumerateObject(*object);
    return DIENUM_CONTINUE;
}

IDirectInputDevice8A* DeviceOf(DXDeviceRecord& record)
{
    // Every record is made in EnumerateDevice around a DXDevice8, which makes this cast hold.
    return static_cast<DXDevice8*>(record.device.get())->Device();
}
}

// Mice are read in absolute axis mode, so that the update's differences
// are the motion.
void CDXInput::EnumerateDevice(const DIDEVICEINSTANCEA& instance)
{
    IDirectInputDevice8A* created = nullptr;
    // A device that cannot be opened is skipped and adds no entry.
    if (FAILED(m_directInput->CreateDevice(instance.guidInstance, &created, nullptr)))
        return;
    LogFormat(FullChannel, "Enum Device %s", instance.tszInstanceName);

    auto owned = std::make_unique<DXDeviceRecord>(std::make_unique<DXDevice8>(created));
    // The reference is taken before ownership moves into the device entry; the record stays at the
    // same address, so the reference still holds afterwards.
    DXDeviceRecord& record = *owned;
    InputDevice device;
    device.name = instance.tszInstanceName;
    device.record = std::move(owned);
    // Both fields must be set before EnumObjects, since EnumerateObject and KindOfEnumeratedDevice
    // read them for each object.
    m_enumDevice = AddDevice(std::move(device));
    m_enumDeviceType = instance.dwDevType;

    created->EnumObjects(EnumerateObjectCallback, this, DIDFT_ALL);
    uint32_t lowType = m_enumDeviceType & 0xFF;
    // The joystick count rises only after the device's objects are enumerated, so the first
    // joystick's controls see a count of 0 and are of the first joystick kind.
    if (lowType != MouseType && lowType != KeyboardType)
        ++m_joystickCount;
    if (lowType == MouseType)
    {
        DIPROPDWORD mode{};
        mode.diph.dwSize = sizeof(DIPROPDWORD);
        mode.diph.dwHeaderSize = sizeof(DIPROPHEADER);
        mode.diph.dwHow = DIPH_DEVICE;
        mode.dwData = DIPROPAXISMODE_ABS;
        SetDeviceProperty(created, AxisModeProperty, &mode.diph);
    }
    BuildDataFormat(m_enumDevice);
    const GUID& driver = instance.guidFFDriver;
    // A force-feedback driver GUID that is zero in its first three fields counts as no driver.
    if (driver.Data1 != 0 || driver.Data2 != 0 || driver.Data3 != 0)
        CreateFFEffect(record);
}

uint32_t CDXInput::KindOfEnumeratedDevice()
{
    uint32_t lowType = m_enumDeviceType & 0xFF;
    if (lowType == KeyboardType)
        return KeyboardKind;
    if (lowType == MouseType)
        return MouseKind;
    // Only two joysticks are told apart; the objects of any later one get kind 0.
    if (m_joystickCount == 0)
        return FirstJoystickKind;
    if (m_joystickCount == 1)
        return SecondJoystickKind;
    Log(GeneralChannel, "Unknown Device Type found");
    return 0;
}

void CDXInput::EnumerateObject(const DIDEVICEOBJECTINSTANCEA& object)
{
    // Objects that produce no data have no place in the state buffer and are skipped.
    if (object.dwType & DIDFT_NODATA)
        return;
    LogFormat(FullChannel, "Enum Object %s", object.tszName);
    InputControl control;
    control.name = object.tszName;
    control.device = m_enumDevice;
    control.dataOffset = object.dwOfs;
    control.typeFlags = object.dwType;
    control.kind = KindOfEnumeratedDevice();
    if ((m_enumDeviceType & 0xFF) == KeyboardType)
    {
        control.type = ButtonControl;
        UINT windowsKey = MapVirtualKeyA(object.dwOfs, MAPVK_VSC_TO_VK);
        // The arrow keys get no Windows key, so CreateVirtualKeys puts them in no layout mapping.
        control.windowsKey = windowsKey >= VK_LEFT && windowsKey <= VK_DOWN ? 0 : static_cast<int32_t>(windowsKey);
    }

    ControlClass controlClass = ClassOfControl(object.dwType);
    if (controlClass == ControlClass::AbsoluteAxis || controlClass == ControlClass::RelativeAxis)
    {
        DXDeviceRecord* record = RecordOf(static_cast<uint32_t>(m_enumDevice));
        // Absolute axes that can drive force feedback are counted with their offsets, which become
        // the effect's axes in CreateFFEffect.
        if (controlClass == ControlClass::AbsoluteAxis && record && (object.dwFlags & DIDOI_FFACTUATOR))
        {
            ++record->axisCount;
            record->axisOffsets.push_back(object.dwOfs);
        }
        if (object.guidType == GUID_XAxis)
            control.kind |= XAxisKind;
        else if (object.guidType == GUID_YAxis)
            control.kind |= YAxisKind;
        DIPROPRANGE range{};
        range.diph.dwSize = sizeof(DIPROPRANGE);
        range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
        // The range is asked for by the object's type id.
        range.diph.dwObj = object.dwType;
        range.diph.dwHow = DIPH_BYID;
        HRESULT result = record ? GetDeviceProperty(DeviceOf(*record), RangeProperty, &range.diph) : E_FAIL;
        bool absolute = controlClass == ControlClass::AbsoluteAxis;
        if (FAILED(result))
            LogFormat(GeneralChannel, "GetProperty failed %x", static_cast<unsigned>(result));
        else
        {
            control.minimum = range.lMin;
            control.maximum = range.lMax;
            LogFormat(FullChannel, absolute ? "Absolute Axis found, Range %d bis %d" : "Relative Axis found, Range %d bis %d",
                      static_cast<int>(range.lMin), static_cast<int>(range.lMax));
        }
        // A relative axis is typed even without a range; an absolute axis is typed only when its
        // range was read.
        if (!absolute)
            control.type = RelativeAxisControl;
        else if (SUCCEEDED(result))
            control.type = AbsoluteAxisControl;
    }
    else if (controlClass == ControlClass::Button)
    {
        control.type = ButtonControl;
        Log(FullChannel, "Pushbutton found");
    }
    else if (controlClass == ControlClass::Hat)
    {
        control.type = HatControl;
        Log(FullChannel, "POV found");
    }
    else
        LogFormat(GeneralChannel, "Unsupported control type found (%x)", static_cast<unsigned>(object.dwType));
    AddControl(control);
}

void CDXInput::AddControl(InputControl control)
{
    ControlClass controlClass = ClassOfControl(control.typeFlags);
    // The first key given here is only provisional, since CreateVirtualKeys sets it again; the
    // count is what sizes the key array. For example, a hat adds 4.
    control.firstVirtualKey = static_cast<int32_t>(m_keyCount);
    m_keyCount += VirtualKeysOf(controlClass);
    // Absolute axes and hats carry a value besides their keys, so they also get an analog slot on
    // the device.
    if (controlClass == ControlClass::AbsoluteAxis || controlClass == ControlClass::Hat)
        control.analogIndex = AddDeviceAnalogControl(control.device, control);
    int32_t index = AddDeviceControl(control.device, control);
    LogFormat(FullChannel, "Device Control Index (%d)", index);
}

// The state buffer holds a word per control and reaches past the highest
// data offset, so that every control's word lies inside it.
void CDXInput::BuildDataFormat(int32_t device)
{
    InputDevice& target = m_devices[device];
    DXDeviceRecord* record = RecordOf(static_cast<uint32_t>(device));
    // The buffer starts at 4 bytes per control and grows to cover the word at the highest offset,
    // rounded up to 4; for example, 3 controls give 12, and a control at offset 13 raises this to
    // 20.
    size_t size = 4 * target.digital.size();
    std::vector<DIOBJECTDATAFORMAT> objects;
    for (const InputControl& control : target.digital)
    {
        size = std::max<size_t>(size, (control.dataOffset + 4 + 3) / 4 * 4);
        // Each object is taken by offset and type flags with no GUID, so every enumerated control,
        // including a wheel-class one, is read at its own offset.
        objects.push_back({nullptr, control.dataOffset, control.typeFlags, 0});
    }
    target.state.assign(size, 0);
    DIDATAFORMAT format{};
    format.dwSize = sizeof(DIDATAFORMAT);
    format.dwObjSize = sizeof(DIOBJECTDATAFORMAT);
    format.dwDataSize = static_cast<DWORD>(size);
    format.dwNumObjs = static_cast<DWORD>(objects.size());
    format.rgodf = objects.data();
    // The object array must outlive this call, since the format points into it.
    HRESULT result = DeviceOf(*record)->SetDataFormat(&format);
    if (FAILED(result))
        LogFormat(GeneralChannel, "SetDataFormat failed %x", static_cast<unsigned>(result));
    else
        LogFormat(FullChannel, "SetDataFormat succeeded (%d Bytes allocated)", static_cast<int>(size));
}

void CDXInput::CreateFFEffect(DXDeviceRecord& record)
{
    IDirectInputDevice8A* device = DeviceOf(record);
    DIPROPDWORD centring{};
    centring.diph.dwSize = sizeof(DIPROPDWORD);
    centring.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    centring.diph.dwHow = DIPH_DEVICE;
    centring.dwData = DIPROPAUTOCENTER_OFF;
    // Auto-centring is turned off first; if that fails, no effect is made.
    if (FAILED(SetDeviceProperty(device, AutoCenterProperty, &centring.diph)))
    {
        Log(GeneralChannel, "CreateFFEffect, setproperty failed");
        return;
    }
    // At most two axes drive the effect, matching the two directions that SetDeviceForce keeps.
    record.axisCount = std::min<uint32_t>(record.axisCount, 2);
    if (record.axisCount == 0)
    {
        Log(GeneralChannel, "CreateFFEffect, no axis detected");
        return;
    }
    record.directions[0] = record.directions[1] = 0;
    DWORD axes[2] = {record.axisOffsets[0], record.axisCount > 1 ? record.axisOffsets[1] : 0};
    LONG directions[2] = {0, 0};
    // The effect starts with zero magnitude and runs for an unlimited time, so SetDeviceForce only
    // needs to change its direction and magnitude.
    DICONSTANTFORCE constant{0};
    DIEFFECT effect{};
    effect.dwSize = sizeof(DIEFFECT);
    effect.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    effect.dwDuration = INFINITE;
    effect.dwSamplePeriod = 0;
    effect.dwGain = DI_FFNOMINALMAX;
    effect.dwTriggerButton = DIEB_NOTRIGGER;
    effect.dwTriggerRepeatInterval = 0;
    effect.cAxes = record.axisCount;
    effect.rgdwAxes = axes;
    effect.rglDirection = directions;
    effect.cbTypeSpecificParams = sizeof(DICONSTANTFORCE);
    effect.lpvTypeSpecificParams = &constant;
    effect.dwStartDelay = 0;
    // The device is given exclusive background access and acquired before the effect is made.
    if (FAILED(device->SetCooperativeLevel(m_window, DISCL_EXCLUSIVE | DISCL_BACKGROUND)))
    {
        Log(GeneralChannel, "CreateEffect cannot set coop level");
        return;
    }
    device->Acquire();
    if (FAILED(device->CreateEffect(GUID_ConstantForce, &effect, &record.effect, nullptr)))
    {
        // A failed creation leaves effect null, so HasForceFeedback reports false for the device.
        record.effect = nullptr;
        Log(GeneralChannel, "CreateFFEffect, CreateEffect failed");
    }
}
