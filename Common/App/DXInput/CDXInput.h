#pragma once
#include "App/DXInput/DXDeviceRecord.h"
#include "App/Input/VBasicInput.h"
#include "App/Input/Win32InputPlatform.h"

struct IDirectInput8A;
struct DIDEVICEINSTANCEA;
struct DIDEVICEOBJECTINSTANCEA;

// The input service over DirectInput 8: every attached device, one control
// per device object, virtual keys numbered in enumeration order, polled once
// per update, and a constant-force effect on force-feedback devices.
class CDXInput : public VBasicInput
{
public:
    // Reads the system through Win32.
    CDXInput();
    explicit CDXInput(IInputPlatform& platform);
    // Releases the service, then the DirectInput objects.
    ~CDXInput() override;

    using VBasicInput::Update;
    bool Initialize(QZ::IEnvironment* environment, HWND window) override;
    bool Release() override;
    void Update() override;
    LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    bool HasForceFeedback(uint32_t device) override;
    uint32_t GetForceFeedbackAxes(uint32_t device) override;
    bool SetDeviceForce(uint32_t device, uint32_t axis, int32_t force) override;

    // The steps of the start-up and the update.
    void EnumerateDevice(const DIDEVICEINSTANCEA& instance);
    void EnumerateObject(const DIDEVICEOBJECTINSTANCEA& object);
    // Adds an enumerated control to its device and counts its virtual keys.
    void AddControl(InputControl control);
    // The device kind of the controls of the device being enumerated.
    uint32_t KindOfEnumeratedDevice();
    void BuildDataFormat(int32_t device);
    void CreateFFEffect(DXDeviceRecord& record);
    void CreateVirtualKeys();
    void PollDevice(int32_t device);
    void ProcessDeviceState(int32_t device);

protected:
    DXDeviceRecord* RecordOf(uint32_t device);
    // The virtual keys counted so far; the array's size once created.
    uint32_t m_keyCount = 1;
    int32_t m_enumDevice = 0;
    int32_t m_joystickCount = 0;
    uint32_t m_enumDeviceType = 0;

private:
    void ReleaseDevices();
    void SetAnalogValue(const InputControl& control, int32_t value);

    Win32InputPlatform m_win32;
    IDirectInput8A* m_directInput = nullptr;
};
