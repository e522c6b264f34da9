/*
 * A test input service. Send builds a tInputEvent from its three arguments and passes it to
 * SendEvent of the EventProducerImpl base. ShiftPressed reports the shift field, which tests set
 * directly. Every other override returns false, 0, an empty string or a default Point, or does
 * nothing, so the only state tests control is shift and the events they send. Initialize and
 * IsInitialized both return false, so code that checks them sees an uninitialized service.
 */
#pragma once
#include "App/VInput.h"
#include "Data/EventProducerImpl.h"
#include "Data/ServiceImpl.h"

// An input service that sends what the test gives it and reports Shift as
// the test sets it; every other query answers nothing. Fakes that need more
// override what they must.
class FakeInput : public QZ::Service::ServiceImpl<EventProducerImpl<Vantor::tInputEvent, Vantor::VInput>>
{
public:
    // The only state the queries report; ShiftPressed returns it, and every other key query
    // answers false.
    bool shift = false;

    // The event's remaining fields are left as tInputEvent's own construction leaves them.
    void Send(uint32_t type, int32_t param1, int32_t param2)
    {
        Vantor::tInputEvent event;
        event.type = type;
        event.param1 = param1;
        event.param2 = param2;
        SendEvent(event);
    }

    bool Initialize(QZ::IEnvironment*, HWND) override { return false; }
    bool Release() override { return false; }
    bool IsInitialized() override { return false; }
    void SetCursorWindow(HWND) override {}
    bool SetAxisParameters(int32_t, int32_t, int32_t) override { return false; }
    bool ReservedFlag() override { return false; }
    void AddAction(const char*, int32_t, int32_t) override {}
    void RemoveAction(const char*) override {}
    bool IsActionActive(const char*, bool) override { return false; }
    bool GetActiveActionName(int32_t, const char*&) override { return false; }
    bool AddKeyHandler(const Vantor::KeyHandler&) override { return false; }
    bool RemoveKeyHandler(const Delegate<void()>&) override { return false; }
    int32_t GetFirstPressedVKey() override { return 0; }
    int32_t KeyCodeFromVirtualKey(uint32_t) override { return 0; }
    bool KeyPressed(int32_t) override { return false; }
    bool KeyReleased(int32_t) override { return false; }
    bool ReleasedKeyPressed(int32_t) override { return false; }
    int32_t MapKeyToVKey(int32_t) override { return 0; }
    bool VKeyPressed(uint32_t) override { return false; }
    bool ReleasedVKeyPressed(uint32_t) override { return false; }
    bool VKeyReleased(uint32_t) override { return false; }
    bool VKeySetReleaseFlag(uint32_t) override { return false; }
    bool VKeyRepeated(uint32_t) override { return false; }
    void ReleaseMouseButtons() override {}
    bool ShiftPressed() override { return shift; }
    bool CtrlPressed() override { return false; }
    bool AltPressed() override { return false; }
    int32_t GetMouseX() override { return 0; }
    int32_t GetMouseY() override { return 0; }
    Point GetMousePos() override { return Point(); }
    int32_t GetMouseButtons() override { return 0; }
    // Name queries give an empty string rather than null.
    const char* GetVKeyName(uint32_t) override { return ""; }
    const char* GetAnalogControlName(uint32_t) override { return ""; }
    int32_t GetAnalogControlType(uint32_t) override { return 0; }
    int32_t GetAnalogControlDevice(uint32_t) override { return 0; }
    int32_t GetAnalogControlValue(uint32_t) override { return 0; }
    int32_t GetAnalogControlMin(uint32_t) override { return 0; }
    int32_t GetAnalogControlMax(uint32_t) override { return 0; }
    uint32_t GetAnalogControlCount() override { return 0; }
    const char* GetControlName(uint32_t) override { return ""; }
    int32_t GetControlType(uint32_t) override { return 0; }
    int32_t GetVKeyDevice(uint32_t) override { return 0; }
    uint32_t GetVKeyCount() override { return 0; }
    const char* GetDeviceName(uint32_t) override { return ""; }
    bool HasForceFeedback(uint32_t) override { return false; }
    uint32_t GetForceFeedbackAxes(uint32_t) override { return 0; }
    bool SetDeviceForce(uint32_t, uint32_t, int32_t) override { return false; }
    void SetBinding(int32_t, int32_t) override {}
    bool RemoveBinding(int32_t) override { return false; }
    // Loading and saving bindings fail without reading or writing the stream.
    bool SaveBindings(IIOStream&) override { return false; }
    bool LoadBindings(IIOStream&) override { return false; }
    void ClearBindings() override {}
    int32_t GetBinding(int32_t) override { return 0; }
    // Update does nothing, so events arrive only through Send.
    void Update() override {}
};
