/*
 * Windows input on top of the basic input. Initialize builds 293 virtual keys: 0 is "No Key", 1 to
 * 211 keyboard, 212 to 215 mouse motion, 216 to 218 and 291 to 292 further mouse keys, 219 to 254
 * and 255 to 290 the two joysticks. It registers a device for each group plus one for each
 * joystick that reads. Update polls the cursor, the joysticks and the mouse buttons through the
 * platform interface, and window key messages reach key codes through TranslateKeyMessage. State
 * changes go through SetVKeyState, and loops stop if m_initialized drops during one.
 */
#include "App/Input/CWinInput.h"

#include "App/Input/KeyNames.h"
#include "App/Input/WindowsKeyTable.h"

namespace
{
const int32_t KeyCount = 293;
const uint32_t JoystickCentre = 0x8000;
}

CWinInput::CWinInput() : VBasicInput(m_win32)
{
}

CWinInput::CWinInput(IInputPlatform& platform) : VBasicInput(platform)
{
}

CWinInput::~CWinInput()
{
    ReleaseForDestruction();
}

void CWinInput::AddKey(int32_t device, int32_t keyCode, uint32_t kind)
{
    InputControl control;
    control.name = KeyNameOf(keyCode);
    control.type = ButtonControl;
    control.device = device;
    control.kind = kind;
    control.firstVirtualKey = keyCode;
    int32_t indexInDevice = AddDeviceControl(device, control);

    // controlIndex takes the last entry of m_digital, which holds only if AddDeviceControl
    // appended this control there; entry 0 is the empty control.
    VirtualKey& key = m_keys[keyCode];
    key.name = control.name;
    key.controlIndex = static_cast<uint32_t>(m_digital.size()) - 1;
    key.indexInDevice = indexInDevice;
    key.keyCode = keyCode;
    key.releaseFlag = 1;
    m_directKeys[keyCode] = keyCode;
}

void CWinInput::AddKeys(int32_t device, int32_t first, int32_t last, uint32_t kind)
{
    for (int32_t keyCode = first; keyCode <= last; ++keyCode)
        AddKey(device, keyCode, kind);
}

bool CWinInput::Initialize(QZ::IEnvironment* environment, HWND window)
{
    // A second Initialize does nothing and reports success.
    if (m_initialized)
        return true;
    if (!VBasicInput::Initialize(environment, window))
        return false;
    if (!m_platform.LoadJoystick())
    {
        // If the joystick cannot be loaded, the subclassing is undone before failing.
        RemoveSubclassing();
        return false;
    }

    // Indexed by key code, 0 to 292.
    m_keys.assign(KeyCount, VirtualKey());
    m_keys[0].name = "No Key";
    m_digital.reserve(KeyCount);
    m_digital.push_back(InputControl());

    int32_t keyboard = AddDevice(InputDevice{"Keyboard", {}, {}, {}, {}});
    AddKeys(keyboard, 1, 211, KeyboardKind);
    int32_t mouse = AddDevice(InputDevice{"Mouse", {}, {}, {}, {}});
    AddKeys(mouse, 212, 218, MouseKind);
    AddKeys(mouse, 291, 292, MouseKind);
    int32_t joystick = AddDevice(InputDevice{"Joystick", {}, {}, {}, {}});
    AddKeys(joystick, 219, 254, FirstJoystickKind);
    AddKeys(joystick, 255, 290, SecondJoystickKind);

    // Only a joystick whose reading succeeds is there.
    m_joystick[0] = m_joystick[1] = false;
    if (m_platform.JoystickCount() > 0)
    {
        for (uint32_t id = 0; id < 2; ++id)
        {
            IInputPlatform::JoystickReading reading;
            // A result of 0 means the reading worked; a joystick that fails here keeps its keys
            // but is never polled.
            if (m_platform.ReadJoystick(id, reading) != 0)
                continue;
            m_joystick[id] = true;
            AddDevice(InputDevice{id == 0 ? "Joystick 1" : "Joystick 2", {}, {}, {}, {}});
        }
    }
    m_leftControlMarker = m_leftControlWasHeld = false;
    m_initialized = true;
    return true;
}

bool CWinInput::Release()
{
    if (!m_initialized)
        return true;
    m_keys.clear();
    m_platform.FreeJoystick();
    return VBasicInput::Release();
}

void CWinInput::ReadJoystick(uint32_t id, int32_t firstKey)
{
    IInputPlatform::JoystickReading reading;
    if (!m_joystick[id] || m_platform.ReadJoystick(id, reading) != 0)
        return;
    // Axes centre at 0x8000: with dead zone 0x1000, x below 0x7000 presses the first key and x
    // above 0x9000 the second; buttons 1 and 2 drive the last two.
    uint32_t deadZone = static_cast<uint32_t>(m_deadZone);
    const bool states[6] = {reading.x < JoystickCentre - deadZone, reading.x > JoystickCentre + deadZone,
                            reading.y < JoystickCentre - deadZone, reading.y > JoystickCentre + deadZone,
                            (reading.buttons & 1) != 0,        (reading.buttons & 2) != 0};
    for (int32_t i = 0; i < 6 && m_initialized; ++i)
        SetVKeyState(static_cast<uint32_t>(firstKey + i), states[i]);
}

// The cursor is read once: one reading serves the mouse position and the
// motion keys.
void CWinInput::Update()
{
    if (!m_initialized)
        return;
    BeginUpdate();

    POINT screen;
    bool haveCursor = m_platform.CursorPos(screen);
    POINT cursor = screen;
    if (haveCursor)
    {
        // cursor is in m_cursorWindow's client coordinates when that window is set, otherwise in
        // screen coordinates.
        if (m_cursorWindow)
            m_platform.ScreenToClient(m_cursorWindow, cursor);
        SetMousePosition(Point(cursor.x, cursor.y));
    }
    ReadJoystick(0, 219);
    ReadJoystick(1, 255);
    if (!m_initialized)
        return;

    // A negative value has the top bit set, meaning the button is down now.
    bool left = m_platform.AsyncKeyState(VK_LBUTTON) < 0;
    bool right = m_platform.AsyncKeyState(VK_RBUTTON) < 0;
    bool middle = m_platform.AsyncKeyState(VK_MBUTTON) < 0;
    // With swapped buttons the physical left button drives 217 and the right one 216.
    SetVKeyState(m_buttonsSwapped ? 217 : 216, left);
    SetVKeyState(m_buttonsSwapped ? 216 : 217, right);
    SetVKeyState(218, middle);
    if (!haveCursor || !m_initialized)
        return;

    POINT point = screen;
    // Motion is measured in m_window's client coordinates, reusing the cursor conversion when both
    // windows are the same.
    if (m_window == m_cursorWindow)
        point = cursor;
    else
        m_platform.ScreenToClient(m_window, point);
    m_motion = POINT{point.x - m_last.x, point.y - m_last.y};
    m_last = point;
    // Motion beyond m_threshold within one poll presses 212 to 215: with threshold 2, an x move of
    // -5 presses 212 and releases 213.
    const bool states[4] = {m_motion.x < -m_threshold, m_motion.x > m_threshold, m_motion.y < -m_threshold,
                            m_motion.y > m_threshold};
    for (int32_t i = 0; i < 4 && m_initialized; ++i)
        SetVKeyState(static_cast<uint32_t>(212 + i), states[i]);
}

// The scan code and the extended-key bit tell apart keys that share a
// Windows virtual-key code.
void CWinInput::TranslateKeyMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    int32_t k = KeyCodeOfWindowsKey(wParam);
    // Keys with no code map to 0 and are ignored.
    if (k == 0)
        return;
    if (!down)
        m_leftControlMarker = false;
    // Bits 16 to 23 hold the scan code: code 42 arriving with scan code 54 becomes key 54.
    if (k == 42 && ((lParam >> 16) & 0xFF) == 54)
        k = 54;
    // Bit 24, the extended-key flag, moves 28, 29 and 56 to 156, 157 and 184.
    if (lParam & (1 << 24))
    {
        if (k == 28)
            k = 156;
        else if (k == 29)
            k = 157;
        else if (k == 56)
            k = 184;
        // An extended 184 press straight after a 29 press, when 29 was not held before it,
        // releases 29 again.
        if (down && k == 184 && m_leftControlMarker && !m_leftControlWasHeld)
            SetVKeyState(29, false);
    }
    else
    {
        // Without the extended bit, each left code in this table becomes its paired code, 199 to
        // 71 up to 211 to 83.
        static const int32_t Navigation[][2] = {{199, 71}, {200, 72}, {201, 73}, {203, 75}, {205, 77},
                                                {207, 79}, {208, 80}, {209, 81}, {210, 82}, {211, 83}};
        for (const auto& [key, keypad] : Navigation)
        {
            if (k == key)
                k = keypad;
        }
    }
    if (!m_initialized)
        return;
    if (down)
    {
        // A 29 press sets the marker and records whether 29 was already held; any other press
        // clears it, as does any release above.
        if (k == 29)
        {
            m_leftControlWasHeld = m_keys[29].held != 0;
            m_leftControlMarker = true;
        }
        else
            m_leftControlMarker = false;
    }
    SetVKeyState(static_cast<uint32_t>(k), down);
}

LRESULT CWinInput::HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_initialized)
    {
        if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP)
            TranslateKeyMessage(message, wParam, lParam);
        else if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE)
            DropHeldKeys();
    }
    // Every message, handled here or not, goes on to the base handler.
    return VBasicInput::HandleWindowMessage(window, message, wParam, lParam);
}
