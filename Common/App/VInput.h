#pragma once
#include "App/ITask.h"
#include "Data/IEventProducer.h"
#include "Data/IService.h"
#include "Util/Delegate.h"
#include "Util/GlobalAllocator.h"
#include "Util/Point.h"

#include <windows.h>

#include <cstdint>
#include <string>

class IIOStream;

namespace Vantor
{
// A text either side of the module boundary may free.
using GlobalString = std::basic_string<char, std::char_traits<char>, GlobalAllocator<char>>;

// An input event. Types: 1 mouse moved (param1 = X * 65536 + Y), 2 character,
// 3 and 4 wheel notch away and towards, 5 and 6 window key down and up,
// 7 and 8 key code down and up, 9 and 10 virtual key down and up, 11 action.
struct tInputEvent
{
    uint32_t type = 0;
    int32_t param1 = 0;
    int32_t param2 = 0;
    GlobalString text;
};

enum InputTrigger : int32_t
{
    TriggerHeld = 1,
    TriggerReleased = 2,
    TriggerPressed = 3
};

// A delegate called for a virtual key when it is held, released or pressed.
struct KeyHandler
{
    Delegate<void()> handler;
    int32_t virtualKey = 0;
    int32_t trigger = 0;
};

// The interface of the input module, the service "Input". Key codes run from
// 0 to 292; virtual keys from 0 (never pressed) to GetVKeyCount() - 1.
class VInput : public QZ::IService, public IEventProducer<tInputEvent>, public QZ::ITask
{
public:
    using QZ::ITask::Update;

    virtual bool Initialize(QZ::IEnvironment* environment, HWND window) = 0;
    virtual bool Release() = 0;
    virtual bool IsInitialized() = 0;
    virtual void SetCursorWindow(HWND window) = 0;
    virtual bool SetAxisParameters(int32_t unused, int32_t relativeThreshold, int32_t deadZone) = 0;
    virtual bool ReservedFlag() = 0;
    virtual void AddAction(const char* name, int32_t virtualKey, int32_t trigger) = 0;
    virtual void RemoveAction(const char* name) = 0;
    virtual bool IsActionActive(const char* name, bool peek) = 0;
    virtual bool GetActiveActionName(int32_t virtualKey, const char*& name) = 0;
    virtual bool AddKeyHandler(const KeyHandler& handler) = 0;
    virtual bool RemoveKeyHandler(const Delegate<void()>& handler) = 0;
    virtual int32_t GetFirstPressedVKey() = 0;
    virtual int32_t KeyCodeFromVirtualKey(uint32_t windowsKey) = 0;
    virtual bool KeyPressed(int32_t keyCode) = 0;
    virtual bool KeyReleased(int32_t keyCode) = 0;
    virtual bool ReleasedKeyPressed(int32_t keyCode) = 0;
    virtual int32_t MapKeyToVKey(int32_t keyCode) = 0;
    virtual bool VKeyPressed(uint32_t virtualKey) = 0;
    virtual bool ReleasedVKeyPressed(uint32_t virtualKey) = 0;
    virtual bool VKeyReleased(uint32_t virtualKey) = 0;
    virtual bool VKeySetReleaseFlag(uint32_t virtualKey) = 0;
    virtual bool VKeyRepeated(uint32_t virtualKey) = 0;
    virtual void ReleaseMouseButtons() = 0;
    virtual bool ShiftPressed() = 0;
    virtual bool CtrlPressed() = 0;
    virtual bool AltPressed() = 0;
    virtual int32_t GetMouseX() = 0;
    virtual int32_t GetMouseY() = 0;
    virtual Point GetMousePos() = 0;
    virtual int32_t GetMouseButtons() = 0;
    virtual const char* GetVKeyName(uint32_t virtualKey) = 0;
    virtual const char* GetAnalogControlName(uint32_t index) = 0;
    virtual int32_t GetAnalogControlType(uint32_t index) = 0;
    virtual int32_t GetAnalogControlDevice(uint32_t index) = 0;
    virtual int32_t GetAnalogControlValue(uint32_t index) = 0;
    virtual int32_t GetAnalogControlMin(uint32_t index) = 0;
    virtual int32_t GetAnalogControlMax(uint32_t index) = 0;
    virtual uint32_t GetAnalogControlCount() = 0;
    virtual const char* GetControlName(uint32_t index) = 0;
    virtual int32_t GetControlType(uint32_t index) = 0;
    virtual int32_t GetVKeyDevice(uint32_t virtualKey) = 0;
    virtual uint32_t GetVKeyCount() = 0;
    virtual const char* GetDeviceName(uint32_t device) = 0;
    virtual bool HasForceFeedback(uint32_t device) = 0;
    virtual uint32_t GetForceFeedbackAxes(uint32_t device) = 0;
    virtual bool SetDeviceForce(uint32_t device, uint32_t axis, int32_t force) = 0;
    virtual void SetBinding(int32_t action, int32_t virtualKey) = 0;
    virtual bool RemoveBinding(int32_t action) = 0;
    virtual bool SaveBindings(IIOStream& stream) = 0;
    virtual bool LoadBindings(IIOStream& stream) = 0;
    virtual void ClearBindings() = 0;
    virtual int32_t GetBinding(int32_t action) = 0;
    virtual void Update() = 0;

protected:
    ~VInput() override = default;
};
}
