#pragma once
#include "App/Input/VBasicInput.h"
#include "App/Input/Win32InputPlatform.h"

// The input service without DirectInput: keys from the window's key
// messages, mouse buttons from the asynchronous key state, motion from the
// cursor and two joysticks from the multimedia functions. Virtual key k is
// key code k, for all 293 codes.
class CWinInput : public VBasicInput
{
public:
    // Reads the system through Win32.
    CWinInput();
    explicit CWinInput(IInputPlatform& platform);
    ~CWinInput() override;

    using VBasicInput::Update;
    bool Initialize(QZ::IEnvironment* environment, HWND window) override;
    bool Release() override;
    void Update() override;
    LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    bool HasForceFeedback(uint32_t) override { return false; }
    uint32_t GetForceFeedbackAxes(uint32_t) override { return 0; }
    bool SetDeviceForce(uint32_t, uint32_t, int32_t) override { return false; }

private:
    // Adds a device whose controls serve the key codes first to last.
    void AddKeys(int32_t device, int32_t first, int32_t last, uint32_t kind);
    void AddKey(int32_t device, int32_t keyCode, uint32_t kind);
    void TranslateKeyMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void ReadJoystick(uint32_t id, int32_t firstKey);

    Win32InputPlatform m_win32;
    POINT m_last{0, 0};
    POINT m_motion{0, 0};
    // Which joysticks were there at start-up.
    bool m_joystick[2] = {false, false};
    // The previous key-down was a left Control press, and whether left
    // Control was held before it: the press the system sends with AltGr.
    bool m_leftControlMarker = false;
    bool m_leftControlWasHeld = false;
};
