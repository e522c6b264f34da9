#pragma once
#include "App/Input/IInputPlatform.h"
#include "App/Input/InputAction.h"
#include "App/Input/InputDevice.h"
#include "App/Input/VirtualKey.h"
#include "App/VInput.h"
#include "Data/EventProducerImpl.h"
#include "Data/IDebugService.h"
#include "Data/ServiceImpl.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// The input model that every input service shares: virtual keys with their
// key codes, queries, actions, key handlers, bindings, the input events and
// the window messages. The concrete service finds the devices and feeds
// SetVKeyState. Every system read goes through the platform.
class VBasicInput : public EventProducerImpl<Vantor::tInputEvent, QZ::Service::ServiceImpl<Vantor::VInput>>
{
public:
    // Key codes run from 0 to 292.
    static const int32_t KeyCodeLimit = 293;

    explicit VBasicInput(IInputPlatform& platform);
    VBasicInput(const VBasicInput&) = delete;
    VBasicInput& operator=(const VBasicInput&) = delete;
    // Releases a service still initialised, then frees the model.
    ~VBasicInput() override;

    // Task operations: Terminate drops the listeners and releases.
    void Start() override {}
    void Terminate() override;
    void Update(float) override { Update(); }
    using Vantor::VInput::Update;

    bool Initialize(QZ::IEnvironment* environment, HWND window) override;
    bool Release() override;
    bool IsInitialized() override { return m_initialized; }
    void SetCursorWindow(HWND window) override { m_cursorWindow = window; }
    bool SetAxisParameters(int32_t a, int32_t b, int32_t c) override;
    bool ReservedFlag() override { return false; }
    void AddAction(const char* name, int32_t virtualKey, int32_t trigger) override;
    void RemoveAction(const char* name) override;
    bool IsActionActive(const char* name, bool peek) override;
    bool GetActiveActionName(int32_t virtualKey, const char*& name) override;
    bool AddKeyHandler(const Vantor::KeyHandler& handler) override;
    bool RemoveKeyHandler(const Delegate<void()>& handler) override;
    int32_t GetFirstPressedVKey() override;
    int32_t KeyCodeFromVirtualKey(uint32_t windowsKey) override;
    bool KeyPressed(int32_t keyCode) override;
    bool KeyReleased(int32_t keyCode) override;
    bool ReleasedKeyPressed(int32_t keyCode) override;
    int32_t MapKeyToVKey(int32_t keyCode) override;
    bool VKeyPressed(uint32_t virtualKey) override;
    bool ReleasedVKeyPressed(uint32_t virtualKey) override;
    bool VKeyReleased(uint32_t virtualKey) override;
    bool VKeySetReleaseFlag(uint32_t virtualKey) override;
    bool VKeyRepeated(uint32_t virtualKey) override;
    void ReleaseMouseButtons() override;
    bool ShiftPressed() override;
    bool CtrlPressed() override;
    bool AltPressed() override;
    int32_t GetMouseX() override;
    int32_t GetMouseY() override;
    Point GetMousePos() override;
    int32_t GetMouseButtons() override;
    const char* GetVKeyName(uint32_t virtualKey) override;
    const char* GetAnalogControlName(uint32_t index) override;
    int32_t GetAnalogControlType(uint32_t index) override;
    int32_t GetAnalogControlDevice(uint32_t index) override;
    int32_t GetAnalogControlValue(uint32_t index) override;
    int32_t GetAnalogControlMin(uint32_t index) override;
    int32_t GetAnalogControlMax(uint32_t index) override;
    uint32_t GetAnalogControlCount() override;
    const char* GetControlName(uint32_t index) override;
    int32_t GetControlType(uint32_t index) override;
    int32_t GetVKeyDevice(uint32_t virtualKey) override;
    uint32_t GetVKeyCount() override;
    const char* GetDeviceName(uint32_t device) override;
    void SetBinding(int32_t action, int32_t virtualKey) override;
    bool RemoveBinding(int32_t action) override;
    bool SaveBindings(IIOStream& stream) override;
    bool LoadBindings(IIOStream& stream) override;
    void ClearBindings() override;
    int32_t GetBinding(int32_t action) override;

    // Handles the message, then passes it on along the subclass chain.
    virtual LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Forwards to the most recently constructed service; nothing installs it.
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Builders of the concrete services.
    int32_t AddDevice(InputDevice&& device);
    int32_t AddDeviceControl(int32_t device, const InputControl& control);
    int32_t AddDeviceAnalogControl(int32_t device, const InputControl& control);
    // Presses or releases the virtual key, with its events and handlers.
    void SetVKeyState(uint32_t virtualKey, bool down);

    // X × 65536 + Y of the point, each first clamped to 16 bits so that
    // the sum fits.
    static int32_t PackPoint(const Point& point);

protected:
    // The model's part of a message, without passing it on.
    void ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT PassMessageOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Starts the clock of an update and clears the press pulses.
    void BeginUpdate();
    // Stores the cursor (client coordinates of the cursor window) as the
    // mouse position, in render-area coordinates; sends event 1 when active.
    void SetMousePosition(Point client);
    void RemoveSubclassing();
    // The destructors' release. While the process ends the environment and
    // its services may be gone already: the release then calls none of them.
    void ReleaseForDestruction();
    void Log(const char* channel, const char* text);
    template <typename... Args>
    void LogFormat(const char* channel, const char* format, Args... args)
    {
        if (m_logger)
            m_logger->Log(channel, QZ::IDebugService::Format(format), args...);
    }
    void SendInputEvent(uint32_t type, int32_t param1, int32_t param2, const char* text = "");
    int32_t Modifiers();
    // Marks every held virtual key up without events.
    void DropHeldKeys();

    IInputPlatform& m_platform;
    std::multimap<std::string, InputAction> m_actions;
    std::map<int32_t, int32_t> m_directKeys;
    std::multimap<int32_t, int32_t> m_layoutKeys;
    std::map<int32_t, int32_t> m_bindings;
    std::vector<InputControl> m_digital;
    std::vector<InputControl> m_analog;
    std::vector<InputDevice> m_devices;
    std::map<std::pair<int32_t, int32_t>, Delegate<void()>> m_keyHandlers;
    HWND m_window = nullptr;
    HWND m_cursorWindow = nullptr;
    QZ::IEnvironment* m_inputEnvironment = nullptr;
    QZ::IDebugService* m_logger = nullptr;
    bool m_initialized = false;
    bool m_buttonsSwapped = false;
    // The virtual keys; their count is the array's size.
    std::vector<VirtualKey> m_keys;
    uint32_t m_clock = 0;
    uint32_t m_repeatDelay = 0;
    uint32_t m_repeatInterval = 0;
    bool m_active = false;
    int32_t m_deadZone = 16000;
    Point m_mouse;
    // Client size of the service window, followed through its size messages.
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int32_t m_threshold = 5;

private:
    bool Subclass();
    // Calls the handler stored under the pair through a copy; false when
    // the call left the service uninitialised.
    bool CallKeyHandler(uint32_t virtualKey, int32_t trigger);
    // Events 7 and 9 of a press or repeat; false when a listener released.
    bool SendPressEvents(uint32_t virtualKey);
    void SendActionEvent(uint32_t virtualKey);
    bool ActionTriggers(const InputAction& action, bool peek, bool consume);
    template <typename Test>
    bool KeyCodeTest(int32_t keyCode, Test test);
    Point ToRenderArea(Point client);
    // The virtual key of a key code through the key maps, 0 when none.
    int32_t VirtualKeyOf(int32_t keyCode) const;
    bool StillRunning(uint32_t virtualKey) const { return m_initialized && virtualKey < m_keys.size(); }
    // Adds a copy of the control to the service's and the device's list of
    // its kind, numbered in both; its number in the device, -1 for a device
    // that does not exist.
    int32_t AddControl(int32_t device, const InputControl& control, bool analog);
};
