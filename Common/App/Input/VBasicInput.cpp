/*
 * Holds the core of the shared input model: construction and teardown, initialisation from the
 * platform's keyboard settings, subclassing of the window through the environment's subclass
 * manager, the device and control lists, the mouse position and the key state machine.
 * SetVKeyState is the path that every press, repeat and release takes: it writes the key's flags,
 * then calls the key handler, then sends the input events and the action event. Any handler or
 * listener may release the service, so each step after one checks StillRunning before it goes on.
 * BeginUpdate must run before the SetVKeyState calls of an update, because it stamps the clock
 * that times their repeats.
 */
#include "App/Input/VBasicInput.h"

#include "App/Input/RenderAreaPoint.h"
#include "App/VRenderer.h"
#include "Data/ISubclassManager.h"

#include <algorithm>

namespace
{
// The most recently constructed service and the only target of WindowProc. A destructor clears it
// only while it still points at the dying object, so an older service never becomes the target
// again.
VBasicInput* g_lastService = nullptr;

const char* const FullChannel = "Input.Full";
const char* const GeneralChannel = "Input.General";
}

VBasicInput::VBasicInput(IInputPlatform& platform) : m_platform(platform)
{
    g_lastService = this;
}

VBasicInput::~VBasicInput()
{
    // A concrete service has released itself already, so its platform,
    // possibly a member of it and gone by now, is not asked here.
    if (m_initialized)
        ReleaseForDestruction();
    if (g_lastService == this)
        g_lastService = nullptr;
}

LRESULT CALLBACK VBasicInput::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // With no live service, a message is answered with 0 and is not passed on.
    if (!g_lastService)
        return 0;
    return g_lastService->HandleWindowMessage(window, message, wParam, lParam);
}

void VBasicInput::ReleaseForDestruction()
{
    // While the process ends, clearing the environment and logger makes RemoveSubclassing and Log
    // skip services that may be destroyed already.
    if (m_initialized && m_platform.ProcessEnding())
    {
        m_inputEnvironment = nullptr;
        m_logger = nullptr;
    }
    // Called from ~VBasicInput, this virtual call reaches VBasicInput::Release and not any
    // override.
    Release();
}

void VBasicInput::Terminate()
{
    RemoveAllListeners();
    Release();
}

void VBasicInput::Log(const char* channel, const char* text)
{
    if (m_logger)
        m_logger->Log(channel, text);
}

bool VBasicInput::Initialize(QZ::IEnvironment* environment, HWND window)
{
    // A second call keeps the first environment and window, and it returns true without clearing
    // anything.
    if (m_initialized)
        return true;
    m_inputEnvironment = environment;
    m_logger = environment ? static_cast<QZ::IDebugService*>(environment->GetService("Logger")) : nullptr;
    Log(FullChannel, "VBasicInput::Initialize");

    // Every list is emptied before devices and keys are added again, so virtual keys and controls
    // from an earlier run do not survive.
    m_digital.clear();
    m_analog.clear();
    m_devices.clear();
    m_bindings.clear();
    m_directKeys.clear();
    m_layoutKeys.clear();
    m_keys.clear();

    m_buttonsSwapped = m_platform.MouseButtonsSwapped();
    m_window = m_cursorWindow = window;
    // Delay settings 0 to 3 become 250 to 1000 ms; for example, setting 1 gives (1 + 1) × 250 =
    // 500 ms.
    m_repeatDelay = (std::min<uint32_t>(m_platform.KeyboardDelay(), 3) + 1) * 250;
    // The slowest setting, 0, repeats every 400 ms, the fastest, 31, every 28 ms.
    m_repeatInterval = 28 + (31 - std::min<uint32_t>(m_platform.KeyboardSpeed(), 31)) * 12;
    // m_active is only raised here, never lowered; WM_ACTIVATE keeps it current afterwards.
    if (window && m_platform.ActiveWindow() == window)
        m_active = true;
    // With no window the size stays 0, and RenderAreaPoint then returns points unchanged.
    m_clientWidth = m_clientHeight = 0;
    if (window)
        m_platform.ClientSize(window, m_clientWidth, m_clientHeight);

    Log(FullChannel, "Subclassing Window");
    Subclass();
    Log(FullChannel, "VBasicInput::Initialize done");
    return true;
}

bool VBasicInput::Subclass()
{
    Log(FullChannel, "SubclassingInputWindow");
    QZ::IService* manager = m_inputEnvironment ? m_inputEnvironment->GetService("SubclassManager") : nullptr;
    // With a manager, the handler's result is returned at once and the closing log line is
    // skipped.
    if (manager)
        return static_cast<ISubclassManager*>(manager)->AddHandler(
            "VInput", MakeDelegate<&VBasicInput::HandleWindowMessage>(this));
    Log(FullChannel, "SubclassingInputWindow done");
    return true;
}

void VBasicInput::RemoveSubclassing()
{
    Log(FullChannel, "UnSubclassingInputWindow");
    QZ::IService* manager = m_inputEnvironment ? m_inputEnvironment->GetService("SubclassManager") : nullptr;
    Log(FullChannel, "UnSubclassingInputWindow done");
    // The environment is read before the log line. With a manager, the handler registered as
    // "VInput" is removed.
    if (manager)
        static_cast<ISubclassManager*>(manager)->RemoveHandler("VInput");
}

// The handler goes also when the window is gone, so that nothing in the
// chain points at a released service.
bool VBasicInput::Release()
{
    // A second release returns true at once without asking the manager.
    if (!m_initialized)
        return true;
    Log(FullChannel, "VBasicInput::Release");
    RemoveSubclassing();
    Log(FullChannel, "VBasicInput::Release done");
    m_initialized = false;
    return true;
}

int32_t VBasicInput::AddDevice(InputDevice&& device)
{
    // The returned index is the device's position, which AddDeviceControl and
    // AddDeviceAnalogControl take as their device argument. Devices are only added, so indexes
    // hold until Initialize clears the list.
    m_devices.push_back(std::move(device));
    return static_cast<int32_t>(m_devices.size()) - 1;
}

int32_t VBasicInput::AddDeviceControl(int32_t device, const InputControl& control)
{
    return AddControl(device, control, false);
}

int32_t VBasicInput::AddDeviceAnalogControl(int32_t device, const InputControl& control)
{
    return AddControl(device, control, true);
}

int32_t VBasicInput::AddControl(int32_t device, const InputControl& control, bool analog)
{
    const char* name = analog ? "AddDeviceAnalogControl" : "AddDeviceControl";
    LogFormat(FullChannel, "%s %d", name, device);
    if (device < 0 || static_cast<size_t>(device) >= m_devices.size())
    {
        LogFormat(GeneralChannel, "%s invalid device index %d", name, device);
        return -1;
    }
    // Only the index field of the control's own kind is written; the other kind's index keeps the
    // caller's value.
    std::vector<InputControl>& all = analog ? m_analog : m_digital;
    std::vector<InputControl>& own = analog ? m_devices[device].analog : m_devices[device].digital;
    InputControl copy = control;
    int32_t& indexInDevice = analog ? copy.analogIndex : copy.digitalIndex;
    // Example: with five digital controls in the service and one in device 1, a new digital
    // control of device 1 gets globalIndex 5 and digitalIndex 1, and the call returns 1.
    copy.globalIndex = static_cast<int32_t>(all.size());
    indexInDevice = static_cast<int32_t>(own.size());
    all.push_back(copy);
    own.push_back(copy);
    LogFormat(FullChannel, "%s done", name);
    return indexInDevice;
}

void VBasicInput::BeginUpdate()
{
    m_clock = m_platform.TickCount();
    // Pulses mark a press or a repeat for one update only, so VKeyRepeated answers for the current
    // update.
    for (VirtualKey& key : m_keys)
        key.pressPulse = 0;
}

// With Y below 0, X = -32768 would leave 32 bits, so X stops at -32767 there.
int32_t VBasicInput::PackPoint(const Point& point)
{
    // Example: (3, -2) packs to 3 × 65536 - 2 = 196606. For (-40000, -1), X stops at -32767,
    // giving -2147418113.
    int32_t y = std::clamp(point.y, -32768, 32767);
    int32_t x = std::clamp(point.x, y < 0 ? -32767 : -32768, 32767);
    return x * 65536 + y;
}

void VBasicInput::SetMousePosition(Point client)
{
    m_mouse = ToRenderArea(client);
    // The position is stored even while inactive, so GetMousePos stays current. Event 1 carries
    // the packed point and the button bits.
    if (m_active)
        SendInputEvent(1, PackPoint(m_mouse), GetMouseButtons());
}

// In the renderer's emulated full screen the render area is smaller than
// the client area.
Point VBasicInput::ToRenderArea(Point client)
{
    // With no renderer, the client point is used as it is.
    QZ::IService* service = m_inputEnvironment ? m_inputEnvironment->GetService("Renderer") : nullptr;
    if (!service)
        return client;
    auto* renderer = static_cast<VRenderer*>(service);
    int clientWidth = m_clientWidth;
    int clientHeight = m_clientHeight;
    // The service window uses the size followed through WM_SIZE. Any other cursor window is asked
    // each time, and a failed query leaves the point unmapped.
    if (m_cursorWindow != m_window && !m_platform.ClientSize(m_cursorWindow, clientWidth, clientHeight))
        return client;
    return RenderAreaPoint(client, clientWidth, clientHeight, renderer->Width(), renderer->Height());
}

void VBasicInput::SendInputEvent(uint32_t type, int32_t param1, int32_t param2, const char* text)
{
    Vantor::tInputEvent event;
    event.type = type;
    event.param1 = param1;
    event.param2 = param2;
    event.text = text;
    SendEvent(event);
}

int32_t VBasicInput::Modifiers()
{
    // Bits are Ctrl 1, Shift 2 and Alt 4, so Shift with Ctrl gives 3.
    return (ShiftPressed() ? 2 : 0) | (CtrlPressed() ? 1 : 0) | (AltPressed() ? 4 : 0);
}

void VBasicInput::DropHeldKeys()
{
    for (VirtualKey& key : m_keys)
    {
        // Only held keys change. Setting releaseFlag lets the next press of each key read as fresh
        // through ReleasedVKeyPressed.
        if (key.held)
        {
            key.held = 0;
            key.releaseFlag = 1;
        }
    }
}

bool VBasicInput::CallKeyHandler(uint32_t virtualKey, int32_t trigger)
{
    // There is one handler per virtual key and trigger. When none is found, the service counts as
    // still running.
    auto found = m_keyHandlers.find({static_cast<int32_t>(virtualKey), trigger});
    if (found == m_keyHandlers.end())
        return true;
    // The copy keeps the delegate alive if the handler removes itself from m_keyHandlers during
    // the call.
    Delegate<void()> handler = found->second;
    handler();
    return StillRunning(virtualKey);
}

bool VBasicInput::SendPressEvents(uint32_t virtualKey)
{
    // Event 7 carries the key code and fires only for keys with a nonzero code. Event 9 carries
    // the virtual key and always fires.
    int32_t keyCode = m_keys[virtualKey].keyCode;
    if (keyCode != 0)
    {
        SendInputEvent(7, keyCode, Modifiers());
        if (!StillRunning(virtualKey))
            return false;
    }
    SendInputEvent(9, static_cast<int32_t>(virtualKey), Modifiers());
    return StillRunning(virtualKey);
}

void VBasicInput::SendActionEvent(uint32_t virtualKey)
{
    const char* found = nullptr;
    if (!GetActiveActionName(static_cast<int32_t>(virtualKey), found))
        return;
    // The name is copied because a listener may remove the action and free the string that the
    // pointer refers to.
    std::string name = found;
    SendInputEvent(11, 0, 0, name.c_str());
}

// Every state is written before a handler or listener runs; once one of
// them has released the service nothing more happens.
void VBasicInput::SetVKeyState(uint32_t virtualKey, bool down)
{
    // Virtual key 0 means no key, which is what VirtualKeyOf returns for a key code with no
    // mapping.
    if (virtualKey == 0 || virtualKey >= m_keys.size())
        return;
    VirtualKey& key = m_keys[virtualKey];
    if (!down)
    {
        bool wasHeld = key.held != 0;
        key.held = 0;
        key.releaseFlag = 1;
        // The flags are written even while inactive or not held. Handlers and events follow only
        // for a key that was held, and only while active.
        if (!wasHeld || !m_active || !CallKeyHandler(virtualKey, Vantor::TriggerReleased))
            return;
        int32_t keyCode = m_keys[virtualKey].keyCode;
        if (keyCode != 0)
        {
            SendInputEvent(8, keyCode, Modifiers());
            if (!StillRunning(virtualKey))
                return;
        }
        SendInputEvent(10, static_cast<int32_t>(virtualKey), Modifiers());
        if (StillRunning(virtualKey))
            SendActionEvent(virtualKey);
        return;
    }

    // On a fresh press, the time starts the repeat delay and the pulse marks this update.
    if (!key.held)
    {
        key.held = 1;
        key.time = m_clock;
        key.firstRepeatPending = 1;
        key.pressPulse = 1;
        if (m_active && CallKeyHandler(virtualKey, Vantor::TriggerPressed) && SendPressEvents(virtualKey))
            SendActionEvent(virtualKey);
        return;
    }

    // When a held key sees another down, the Held handler runs on each such call while active,
    // before the repeat timing.
    if (m_active && !CallKeyHandler(virtualKey, Vantor::TriggerHeld))
        return;
    // The reference is taken again because the handler may have changed m_keys, which would leave
    // the earlier reference stale.
    VirtualKey& held = m_keys[virtualKey];
    uint32_t since = m_clock - held.time;
    // Example with delay 500 and interval 100: a key pressed at 1000 is not due on a down at 1400,
    // repeats at 1500, then needs 1600. Unsigned subtraction keeps the difference right across a
    // wrap of the tick count.
    bool due = held.firstRepeatPending ? since >= m_repeatDelay : since >= m_repeatInterval;
    if (!due)
        return;
    held.firstRepeatPending = 0;
    held.pressPulse = 1;
    held.time = m_clock;
    // Repeats send events 7 and 9, but no action event.
    if (m_active)
        SendPressEvents(virtualKey);
}
