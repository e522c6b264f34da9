/*
 * Turns the enumerated controls into virtual keys and keeps those keys current from each device's
 * polled state. CreateVirtualKeys runs once after enumeration: it adds the two mouse-wheel
 * controls and gives each control a run of keys, so a key leads back to its control and a key code
 * leads to its key. Update calls PollDevice for each device, and a successful read goes to
 * ProcessDeviceState. That method reads each control's word from the state buffer laid out by
 * BuildDataFormat and sets the control's keys and analog value.
 */
#include "App/DXInput/CDXInput.h"

#include "App/DXInput/ControlClass.h"
#include "App/Input/WindowsKeyTable.h"

#define DIRECTINPUT_VERSION 0x0800
#include <dinput.h>

#include <cstring>

namespace
{
const char* const FullChannel = "Input.Full";
const char* const GeneralChannel = "Input.General";
const int32_t KeyboardScanLimit = 211;
const uint32_t JoystickButtonsWithCodes = 16;
}

// Every control's run of virtual keys starts where the previous one ended;
// a run that does not fit the array is skipped.
void CDXInput::CreateVirtualKeys()
{
    // The two wheel controls are made here rather than enumerated, so their two keys are added to
    // the count before the array is sized; their dataOffset of 0 or 1 tells up from down.
    m_keyCount += 2;
    for (uint32_t offset = 0; offset < 2; ++offset)
    {
        InputControl wheel;
        wheel.name = offset == 0 ? "Mousewheel up" : "Mousewheel down";
        wheel.dataOffset = offset;
        wheel.kind = MouseKind;
        wheel.type = WheelControl;
        wheel.globalIndex = static_cast<int32_t>(m_digital.size());
        m_digital.push_back(wheel);
    }
    m_keys.assign(m_keyCount, VirtualKey());
    LogFormat(FullChannel, "Allocating %d Virtual Keys", static_cast<int>(m_keyCount));
    m_keys[0].name = "No Key";

    // l is the next free key, starting after the "No Key" entry; for example, a button at 1 and
    // then an axis take keys 1, 2 and 3, and the next control starts at 4.
    uint32_t l = 1;
    uint32_t mouseButtons = 0;
    uint32_t firstButtons = 0;
    uint32_t secondButtons = 0;
    for (size_t m = 0; m < m_digital.size(); ++m)
    {
        InputControl& control = m_digital[m];
        LogFormat(FullChannel, "Virtual Key %d", static_cast<int>(l));
        LogFormat(FullChannel, "Create Virtual Key Type %d, Device Type %d", control.type, static_cast<int>(control.kind));
        LogFormat(FullChannel, "Key Name %s", control.name.c_str());
        ControlClass controlClass = ClassOfControl(control.typeFlags);
        uint32_t count = VirtualKeysOf(controlClass);
        // A control of an unsupported class, or a run that would reach past the array, gets no
        // keys and leaves l unchanged.
        if (count == 0)
            continue;
        if (l + count > m_keys.size())
        {
            Log(GeneralChannel, "Error, Virtual Key out of bounds");
            continue;
        }
        control.firstVirtualKey = static_cast<int32_t>(l);
        // The device keeps its own copy of each control, which ProcessDeviceState reads, so the
        // first key is copied there as well when the control belongs to a device.
        if (control.device >= 0 && static_cast<size_t>(control.device) < m_devices.size() &&
            control.digitalIndex >= 0)
            m_devices[control.device].digital[control.digitalIndex].firstVirtualKey = control.firstVirtualKey;
        for (uint32_t i = 0; i < count; ++i)
        {
            m_keys[l + i].controlIndex = static_cast<uint32_t>(m);
            // Wheel keys have no index in a device, since the wheel controls are held only in
            // m_digital.
            if (controlClass != ControlClass::Wheel)
                m_keys[l + i].indexInDevice = control.digitalIndex;
        }
        // Sets a key's code and the reverse entry from that code back to the key.
        auto code = [&](uint32_t key, int32_t keyCode) {
            m_keys[key].keyCode = keyCode;
            m_directKeys[keyCode] = static_cast<int32_t>(key);
        };
        // The low 16 bits hold the device kind and the higher bits hold the X and Y axis flags
        // added during enumeration.
        uint32_t kind = control.kind & 0xFFFF;
        bool xAxis = control.kind & XAxisKind;
        bool yAxis = control.kind & YAxisKind;

        switch (controlClass)
        {
        case ControlClass::Button:
            m_keys[l].name = control.name;
            // A keyboard control's data offset is its scan code. Scan codes below
            // KeyboardScanLimit are also the key's direct code, and a key whose Windows virtual
            // key has a layout code is reachable through m_layoutKeys.
            if (kind == KeyboardKind && control.dataOffset != 0)
            {
                int32_t layoutCode = KeyCodeOfWindowsKey(static_cast<uint32_t>(control.windowsKey));
                if (control.windowsKey != 0 && layoutCode != 0)
                    m_layoutKeys.emplace(layoutCode, static_cast<int32_t>(l));
                if (control.dataOffset < KeyboardScanLimit)
                    m_directKeys[static_cast<int32_t>(control.dataOffset)] = static_cast<int32_t>(l);
                m_keys[l].keyCode = static_cast<int32_t>(control.dataOffset);
            }
            else if (kind == MouseKind && mouseButtons < 3)
                code(l, 216 + static_cast<int32_t>(mouseButtons++));
            else if (kind == FirstJoystickKind && firstButtons < JoystickButtonsWithCodes)
                code(l, 223 + static_cast<int32_t>(firstButtons++));
            else if (kind == SecondJoystickKind && secondButtons < JoystickButtonsWithCodes)
                code(l, 259 + static_cast<int32_t>(secondButtons++));
            break;
        case ControlClass::AbsoluteAxis:
        case ControlClass::RelativeAxis:
        {
            // An axis's first key is its low direction and the second its high one, matching
            // ProcessDeviceState.
            m_keys[l].name = control.name + " down";
            m_keys[l + 1].name = control.name + " up";
            int32_t base = 0;
            // Only X and Y axes get codes, as consecutive pairs: first joystick 219 to 222, second
            // 255 to 258, mouse 212 to 215. Any other axis keeps no code.
            if (controlClass == ControlClass::AbsoluteAxis && kind == FirstJoystickKind)
                base = xAxis ? 219 : yAxis ? 221 : 0;
            else if (controlClass == ControlClass::AbsoluteAxis && kind == SecondJoystickKind)
                base = xAxis ? 255 : yAxis ? 257 : 0;
            else if (controlClass == ControlClass::RelativeAxis && kind == MouseKind)
                base = xAxis ? 212 : yAxis ? 214 : 0;
            if (base != 0)
            {
                code(l, base);
                code(l + 1, base + 1);
            }
            break;
        }
        case ControlClass::Hat:
            // The four hat keys run left, right, up, down; ProcessDeviceState sets them in this
            // same order, and they get no key codes.
            m_keys[l].name = control.name + " left";
            m_keys[l + 1].name = control.name + " right";
            m_keys[l + 2].name = control.name + " up";
            m_keys[l + 3].name = control.name + " down";
            break;
        case ControlClass::Wheel:
            m_keys[l].name = control.name;
            // The wheel controls take codes 291 and 292.
            if (control.dataOffset < 2)
                code(l, 291 + static_cast<int32_t>(control.dataOffset));
            break;
        default:
            break;
        }
        l += count;
    }
}

// A failed poll reads nothing; a device that lost its acquisition is
// acquired again, once per update and only while the window is active.
void CDXInput::PollDevice(int32_t device)
{
    DXDeviceRecord* record = RecordOf(static_cast<uint32_t>(device));
    if (!record || !record->device)
        return;
    HRESULT result = record->device->Poll();
    if (FAILED(result))
    {
        if (result == DIERR_NOTACQUIRED || result == DIERR_INPUTLOST)
        {
            if (!m_active)
                return;
            HRESULT acquired = record->device->Acquire();
            if (SUCCEEDED(acquired))
                record->StartEffect();
            else
                LogFormat(GeneralChannel, "Acquire failed %x", static_cast<unsigned>(acquired));
        }
        else
            LogFormat(GeneralChannel, "Poll failed %x", static_cast<unsigned>(result));
        return;
    }
    std::vector<uint8_t>& state = m_devices[device].state;
    // The buffer's size is the one given to SetDataFormat in BuildDataFormat, so the device fills
    // the whole buffer.
    result = record->device->GetDeviceState(static_cast<uint32_t>(state.size()), state.data());
    if (FAILED(result))
        LogFormat(GeneralChannel, "GetDeviceState failed %x", static_cast<unsigned>(result));
    else
        ProcessDeviceState(device);
}

void CDXInput::SetAnalogValue(const InputControl& control, int32_t value)
{
    if (control.analogIndex < 0)
        return;
    // The device's own copy and the service-wide copy, found through globalIndex, both get the
    // value.
    std::vector<InputControl>& own = m_devices[control.device].analog;
    if (static_cast<size_t>(control.analogIndex) >= own.size())
        return;
    own[control.analogIndex].value = value;
    int32_t global = own[control.analogIndex].globalIndex;
    if (global >= 0 && static_cast<size_t>(global) < m_analog.size())
        m_analog[global].value = value;
}

// A word is read only where it lies inside the state buffer.
void CDXInput::ProcessDeviceState(int32_t device)
{
    if (device < 0 || static_cast<size_t>(device) >= m_devices.size())
        return;
    for (size_t i = 0; i < m_devices[device].digital.size() && m_initialized; ++i)
    {
        InputDevice& target = m_devices[device];
        InputControl& control = target.digital[i];
        // Controls without keys are skipped, and the 64-bit sum keeps an offset near the 32-bit
        // limit from wrapping past the size check.
        if (control.firstVirtualKey < 0 || static_cast<uint64_t>(control.dataOffset) + 4 > target.state.size())
            continue;
        uint32_t word = 0;
        std::memcpy(&word, target.state.data() + control.dataOffset, sizeof(word));
        int32_t value = static_cast<int32_t>(word);
        uint32_t first = static_cast<uint32_t>(control.firstVirtualKey);
        switch (ClassOfControl(control.typeFlags))
        {
        case ControlClass::Button:
            // DirectInput reports a pressed button by the high bit of its byte.
            SetVKeyState(first, (word & 0x80) != 0);
            break;
        case ControlClass::AbsoluteAxis:
        {
            SetAnalogValue(control, value);
            // The centre is the middle of the queried range; for example, a range of 0 to 65535
            // gives 32767, and with a dead zone of 1000 a value below 31767 presses the first key
            // and one above 33767 presses the second.
            int64_t centre = control.minimum + (int64_t(control.maximum) - control.minimum) / 2;
            SetVKeyState(first, value < centre - m_deadZone);
            if (m_initialized)
                SetVKeyState(first + 1, value > centre + m_deadZone);
            break;
        }
        case ControlClass::RelativeAxis:
        {
            // A relative axis keeps its last reading in minimum; for example, a last reading of
            // 100, a new one of 95 and a threshold of 2 give a delta of -5, which presses the
            // first key.
            int64_t delta = int64_t(value) - control.minimum;
            control.minimum = value;
            bool moved = delta > m_threshold || delta < -int64_t(m_threshold);
            SetVKeyState(first, moved && delta < 0);
            if (m_initialized)
                SetVKeyState(first + 1, moved && delta >= 0);
            break;
        }
        case ControlClass::Hat:
        {
            // A hat reports hundredths of a degree and is centred when its low 16 bits are all
            // set; for example, 9000 is 90 degrees, which presses the right key.
            bool centred = (word & 0xFFFF) == 0xFFFF;
            uint32_t degrees = word / 100;
            SetAnalogValue(control, centred ? -1 : static_cast<int32_t>(degrees));
            // The ranges share their bounds, so an exact diagonal such as 45 degrees presses both
            // up and right.
            const bool down[4] = {!centred && degrees >= 225 && degrees <= 315,
                                  !centred && degrees >= 45 && degrees <= 135,
                                  !centred && (degrees <= 45 || degrees >= 315),
                                  !centred && degrees >= 135 && degrees <= 225};
            for (uint32_t k = 0; k < 4 && m_initialized; ++k)
                SetVKeyState(first + k, down[k]);
            break;
        }
        default:
            break;
        }
    }
}
