/*
 * Tests the DirectInput service CDXInput with scripted devices. ScriptedDXInput adds hand-built
 * devices and controls, and Finish sizes each device's state buffer and builds the virtual keys;
 * the tests then write raw words into that state and call ProcessDeviceState, PollDevice, Update
 * or HandleWindowMessage. ScriptedDevice returns queued poll results and counts every call, so the
 * polling and acquisition rules are checked by count. The order is fixed: a device, then its
 * controls, then Finish, with each control going to the device added last. The last tests run
 * against the service's window handler chain and the system's real devices.
 */
#include "App/DXInput/CDXInput.h"
#include "Data/Environment.h"
#include "Data/SubclassManager.h"
#include "ScriptedPlatform.h"

// Must precede dinput.h, which reads it to choose the interface version it declares.
#define DIRECTINPUT_VERSION 0x0800
#include <dinput.h>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>

namespace
{
// A device whose poll results the test queues; it counts its calls.
class ScriptedDevice : public IDXDevice
{
public:
    // Returns queued results in order, then DI_OK once the queue is empty; every call counts, even
    // on an empty queue.
    HRESULT Poll() override
    {
        ++polls;
        if (results.empty())
            return DI_OK;
        HRESULT result = results.front();
        results.pop_front();
        return result;
    }
    // Counts the attempt and returns whatever acquireResult holds, so a failing acquire can be
    // scripted.
    HRESULT Acquire() override
    {
        ++acquisitions;
        return acquireResult;
    }
    HRESULT Unacquire() override
    {
        ++unacquisitions;
        return DI_OK;
    }
    // Only counts reads; the state buffer is written by SetWord instead, so ProcessDeviceState
    // sees whatever the test wrote.
    HRESULT GetDeviceState(uint32_t, void*) override
    {
        ++reads;
        return DI_OK;
    }

    std::deque<HRESULT> results;
    HRESULT acquireResult = DI_OK;
    // Call counters; tests reset them by hand between cases where a case must count alone.
    int polls = 0;
    int acquisitions = 0;
    int unacquisitions = 0;
    int reads = 0;
};

// The DirectInput service with hand-built devices instead of enumerated ones.
class ScriptedDXInput : public CDXInput
{
public:
    explicit ScriptedDXInput(IInputPlatform& platform) : CDXInput(platform) {}

    // The DXDeviceRecord owns the scripted device, and the returned raw pointer lets the test
    // script and count it. AddDevice's result is kept in m_enumDevice so the following AddControl
    // calls attach to this device.
    ScriptedDevice* AddScriptedDevice(const char* name)
    {
        auto device = std::make_unique<ScriptedDevice>();
        ScriptedDevice* scripted = device.get();
        InputDevice added;
        added.name = name;
        added.record = std::make_unique<DXDeviceRecord>(std::move(device));
        m_enumDevice = AddDevice(std::move(added));
        return scripted;
    }

    // Builds a control for the device added last. Its name numbers it by m_digital's size at the
    // call, which the tests expect to run on across devices as Control 0, Control 1 and so on;
    // minimum and maximum set an absolute axis's range, and windowsKey is the key a keyboard
    // control writes on its layout.
    void AddControl(uint32_t typeFlags, uint32_t kind, uint32_t offset, int32_t minimum = 0, int32_t maximum = 65535,
                    int32_t windowsKey = 0)
    {
        InputControl control;
        control.windowsKey = windowsKey;
        control.name = "Control " + std::to_string(m_digital.size());
        control.device = m_enumDevice;
        control.typeFlags = typeFlags;
        control.kind = kind;
        control.dataOffset = offset;
        control.minimum = minimum;
        control.maximum = maximum;
        CDXInput::AddControl(control);
    }

    // Allocates the state buffers and the virtual keys and starts the model.
    void Finish(size_t stateSize = 128)
    {
        for (InputDevice& device : m_devices)
            device.state.assign(stateSize, 0);
        CreateVirtualKeys();
        m_initialized = true;
    }

    // Writes the 32-bit value in host byte order at offset, so on Windows's little-endian targets
    // 0x80 lands in the byte at offset itself; offset plus four must stay within the size given to
    // Finish.
    void SetWord(int32_t device, uint32_t offset, uint32_t value)
    {
        std::memcpy(m_devices[device].state.data() + offset, &value, 4);
    }

    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }

    // The base start-up (the window handler) before the hand-built devices.
    bool Start(QZ::IEnvironment* environment, HWND window)
    {
        if (!VBasicInput::Initialize(environment, window))
            return false;
        Finish();
        return true;
    }
};

class DXInputTest : public ::testing::Test
{
public:
    ScriptedPlatform platform;
    ScriptedDXInput input{platform};
};

// Short names for the DirectInput type flags that a control's typeFlags takes.
const uint32_t AbsoluteAxis = DIDFT_ABSAXIS;
const uint32_t RelativeAxis = DIDFT_RELAXIS;
const uint32_t PushButton = DIDFT_PSHBUTTON;
const uint32_t ToggleButton = DIDFT_TGLBUTTON;
const uint32_t Hat = DIDFT_POV;

TEST_F(DXInputTest, DeviceStateDrivesTheVirtualKeys)
{
    input.AddScriptedDevice("Pad");
    input.AddControl(AbsoluteAxis, FirstJoystickKind | XAxisKind, 0, 0, 65535);
    input.AddControl(AbsoluteAxis, FirstJoystickKind | YAxisKind, 4, -32768, 32767);
    input.AddControl(Hat, FirstJoystickKind, 8);
    input.AddControl(RelativeAxis, FirstJoystickKind, 12);
    input.AddControl(PushButton, FirstJoystickKind, 16);
    input.Finish();
    // 0: none; X 1-2, Y 3-4, hat 5-8, relative 9-10, button 11, wheel 12-13.
    ASSERT_EQ(input.GetVKeyCount(), 14u);
    // Key codes reach single virtual keys: 219 the X axis's first, 222 the Y axis's second, 223
    // the button and 291 the first wheel key.
    EXPECT_EQ(input.MapKeyToVKey(219), 1);
    EXPECT_EQ(input.MapKeyToVKey(222), 4);
    EXPECT_EQ(input.MapKeyToVKey(223), 11);
    EXPECT_EQ(input.MapKeyToVKey(291), 12);
    EXPECT_STREQ(input.GetVKeyName(1), "Control 0 down");
    EXPECT_STREQ(input.GetVKeyName(8), "Control 2 down");
    // The three analog controls are X, Y and the hat, as the checks below read index 0 as X and
    // index 2 as the hat.
    EXPECT_EQ(input.GetAnalogControlCount(), 3u);

    struct Case
    {
        int32_t x;
        int32_t y;
        uint32_t hat;
        int32_t relative;
        uint32_t button;
        std::vector<uint32_t> held;
    };
    // X centres on 32767 and Y on -1; a step of 16000 from centre holds no key, 16001 holds the
    // key of that side. A hat low word of 0xFFFF is centred; 0 holds 7, 4500 holds 6 and 7, 18000
    // holds 8, 27000 holds 5 and 31500 holds 5 and 7.
    const Case cases[] = {
        {32767, -1, 0xFFFF, 0, 0, {}},
        {32767 - 16000, -1 - 16000, 0xFFFFFFFF, 5, 0, {}},
        {32767 - 16001, -1 - 16001, 4500, 11, 0x80, {1, 3, 6, 7, 10, 11}},
        {32767 + 16000, -1 + 16000, 0, 5, 0, {7, 9}},
        {32767 + 16001, -1 + 16001, 18000, 0, 0x7F, {2, 4, 8}},
        {65535, 32767, 27000, 6, 0x80, {2, 4, 5, 10, 11}},
        {0, -32768, 31500, 12, 0, {1, 3, 5, 7, 10}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.hat << " " << c.relative);
        input.SetWord(0, 0, static_cast<uint32_t>(c.x));
        input.SetWord(0, 4, static_cast<uint32_t>(c.y));
        input.SetWord(0, 8, c.hat);
        // The relative axis keys follow the change since the previous case: 0 to 5 holds none, 5
        // to 11 holds 10, 11 to 5 holds 9, 5 to 0 none, so a change of six counts and five does
        // not.
        input.SetWord(0, 12, static_cast<uint32_t>(c.relative));
        // The button reads as held with 0x80 and not with 0x7F.
        input.SetWord(0, 16, c.button);
        input.ProcessDeviceState(0);
        std::vector<uint32_t> held;
        for (uint32_t key = 1; key < input.GetVKeyCount(); ++key)
            if (input.VKeyPressed(key))
                held.push_back(key);
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(input.GetAnalogControlValue(0), c.x);
        // The hat's analog value is its angle in hundredths of a degree divided by 100, so 4500
        // gives 45, or -1 when the low word is 0xFFFF.
        EXPECT_EQ(input.GetAnalogControlValue(2), (c.hat & 0xFFFF) == 0xFFFF ? -1 : int32_t(c.hat / 100));
    }
}

TEST_F(DXInputTest, ButtonsBeyondTheKeyCodesStillGetVirtualKeys)
{
    input.AddScriptedDevice("Pad 1");
    input.AddControl(PushButton, FirstJoystickKind, 0);
    input.AddControl(ToggleButton, FirstJoystickKind, 4);
    for (uint32_t button = 2; button < 18; ++button)
        input.AddControl(PushButton, FirstJoystickKind, 4 * button);
    input.AddScriptedDevice("Pad 2");
    input.AddControl(PushButton, SecondJoystickKind, 0);
    input.AddControl(AbsoluteAxis, SecondJoystickKind | XAxisKind, 4);
    input.AddScriptedDevice("Pad 3");
    input.AddControl(PushButton, 0, 0);
    input.AddControl(Hat, 0, 4);
    input.Finish();

    // One no-key entry, 18 buttons on the first pad, a button and two X keys on the second, a
    // button and four hat keys on the third, and two wheel keys: 29.
    ASSERT_EQ(input.GetVKeyCount(), 1u + 18 + 3 + 5 + 2);
    // Only sixteen first-joystick button codes exist, 223 to 238 for virtual keys 1 to 16; 239
    // maps to nothing, yet the last two buttons still get virtual keys 17 and 18.
    for (int32_t code = 223; code <= 238; ++code)
        EXPECT_EQ(input.MapKeyToVKey(code), code - 222) << code;
    EXPECT_EQ(input.MapKeyToVKey(239), 0);
    // The second pad's button is reached by 259 and its X keys by 255 and 256; 291 and 292 are the
    // wheel keys at the end.
    EXPECT_EQ(input.MapKeyToVKey(259), 19);
    EXPECT_EQ(input.MapKeyToVKey(255), 20);
    EXPECT_EQ(input.MapKeyToVKey(256), 21);
    EXPECT_EQ(input.MapKeyToVKey(291), 27);
    EXPECT_EQ(input.MapKeyToVKey(292), 28);
    // Buttons are named plainly while hat and axis keys get a direction, so key 26, the last hat
    // key of Control 21, reads Control 21 down.
    EXPECT_STREQ(input.GetVKeyName(18), "Control 17");
    EXPECT_STREQ(input.GetVKeyName(22), "Control 20");
    EXPECT_STREQ(input.GetVKeyName(26), "Control 21 down");
    EXPECT_EQ(input.GetVKeyDevice(22), 2);
    EXPECT_EQ(input.GetVKeyDevice(18), 0);

    // The seventeenth button and the third joystick work by virtual key.
    input.SetWord(0, 68, 0x80);
    input.SetWord(2, 0, 0x80);
    input.ProcessDeviceState(0);
    input.ProcessDeviceState(2);
    EXPECT_TRUE(input.VKeyPressed(18));
    EXPECT_TRUE(input.VKeyPressed(22));
    // Every virtual key, even one without a key code, has a non-empty name.
    for (uint32_t key = 1; key < input.GetVKeyCount(); ++key)
        EXPECT_STRNE(input.GetVKeyName(key), "") << key;
}

TEST_F(DXInputTest, WordsOutsideTheStateAreNotRead)
{
    input.AddScriptedDevice("Pad");
    input.AddControl(PushButton, FirstJoystickKind, 124);
    input.AddControl(PushButton, FirstJoystickKind, 125);
    input.AddControl(PushButton, FirstJoystickKind, 0xFFFFFFFE);
    input.Finish();
    // With 128 state bytes, offset 124 reads bytes 124 to 127, and the 0x80 in its first byte
    // holds key 1. Offset 125 would need byte 128, one past the end, so it stays up although byte
    // 125 holds 0x80; 0xFFFFFFFE plus 4 wraps in 32 bits and must not be read either.
    input.SetWord(0, 124, 0x8080);
    input.ProcessDeviceState(0);
    EXPECT_TRUE(input.VKeyPressed(1));
    EXPECT_FALSE(input.VKeyPressed(2));
    EXPECT_FALSE(input.VKeyPressed(3));
}

TEST_F(DXInputTest, PollingAcquiresLostDevicesWhileActive)
{
    ScriptedDevice* device = input.AddScriptedDevice("Keys");
    input.AddControl(PushButton, KeyboardKind, 30);
    input.Finish();
    struct Case
    {
        HRESULT poll;
        bool active;
        HRESULT acquire;
        int acquisitions;
        int reads;
    };
    // DI_OK and DI_NOEFFECT lead to one state read; an unacquired or lost device is reacquired
    // only while the service is active and is not read in that poll, even when the acquire fails;
    // E_FAIL leads to neither.
    const Case cases[] = {{DI_OK, true, DI_OK, 0, 1},
                          {DI_NOEFFECT, true, DI_OK, 0, 1},
                          {DIERR_NOTACQUIRED, true, DI_OK, 1, 0},
                          {DIERR_INPUTLOST, true, DI_OK, 1, 0},
                          {DIERR_NOTACQUIRED, false, DI_OK, 0, 0},
                          {DIERR_INPUTLOST, false, DI_OK, 0, 0},
                          {DIERR_INPUTLOST, true, DIERR_OTHERAPPHASPRIO, 1, 0},
                          {E_FAIL, true, DI_OK, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.poll << " " << c.active);
        // One poll result is queued per case, and the counters are cleared so each case counts
        // alone.
        device->results.assign({c.poll});
        device->acquireResult = c.acquire;
        device->acquisitions = device->reads = 0;
        input.SetActive(c.active);
        input.PollDevice(0);
        EXPECT_EQ(device->acquisitions, c.acquisitions);
        EXPECT_EQ(device->reads, c.reads);
    }
}

TEST_F(DXInputTest, UpdatePollsEveryDeviceOnce)
{
    ScriptedDevice* first = input.AddScriptedDevice("Keys");
    input.AddControl(PushButton, KeyboardKind, 30);
    ScriptedDevice* second = input.AddScriptedDevice("Mouse");
    input.AddControl(PushButton, MouseKind, 12);
    input.Finish();
    // Two failures are queued but only one is taken: each device is polled once per Update, and
    // one lost device does not stop the next from being read.
    first->results.assign({DIERR_INPUTLOST, DIERR_INPUTLOST});
    input.Update();
    EXPECT_EQ(first->polls, 1);
    EXPECT_EQ(first->acquisitions, 1);
    EXPECT_EQ(second->polls, 1);
    EXPECT_EQ(second->reads, 1);
    // The mouse button is the second virtual key, after the keyboard's.
    EXPECT_EQ(input.MapKeyToVKey(216), 2);
}

// A keyboard on a German layout: the key of scan code 21 writes "Z", the key
// of scan code 44 writes "Y"; Delete (211) lies beyond the direct key map
// and the arrow keys have no layout entry.
TEST_F(DXInputTest, KeyboardKeysAreAlsoFoundByTheKeyTheirLayoutWrites)
{
    input.AddScriptedDevice("Keyboard");
    input.AddControl(PushButton, KeyboardKind, 21, 0, 65535, 'Z');
    input.AddControl(PushButton, KeyboardKind, 44, 0, 65535, 'Y');
    input.AddControl(PushButton, KeyboardKind, 211, 0, 65535, VK_DELETE);
    input.AddControl(PushButton, KeyboardKind, 200, 0, 65535, 0);
    // 256 bytes, so scan code offsets up to 211 fit with their four bytes.
    input.Finish(256);
    // Virtual keys 1 to 4 in that order.
    struct Case
    {
        int32_t keyCode;
        int32_t virtualKey;
        uint32_t pressedOffset;
        bool pressed;
    };
    // Key code 44 finds the control whose layout writes Z, at scan 21, and is also pressed by scan
    // 44 itself; 21 and Y likewise. 211 is reached only through its layout entry, 200 only
    // directly, and 203 has no control, so it maps to 0 and is never pressed.
    const Case cases[] = {
        {44, 1, 21, true},   {21, 2, 21, true},    {21, 2, 44, true},   {44, 1, 44, true},
        {211, 3, 211, true}, {211, 3, 200, false}, {200, 4, 200, true}, {203, 0, 200, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "key code " << c.keyCode << ", scan code " << c.pressedOffset << " down");
        EXPECT_EQ(input.MapKeyToVKey(c.keyCode), c.virtualKey);
        // Each case clears all four keys and sets just one, so nothing is held over from the
        // previous case.
        for (uint32_t offset : {21u, 44u, 200u, 211u})
            input.SetWord(0, offset, offset == c.pressedOffset ? 0x80 : 0);
        input.ProcessDeviceState(0);
        EXPECT_EQ(input.KeyPressed(c.keyCode), c.pressed);
    }
    EXPECT_EQ(input.GetVKeyName(3), std::string("Control 2"));
}

TEST_F(DXInputTest, ActivationAcquiresAndLosingItUnacquires)
{
    ScriptedDevice* keys = input.AddScriptedDevice("Keys");
    input.AddControl(PushButton, KeyboardKind, 30);
    ScriptedDevice* mouse = input.AddScriptedDevice("Mouse");
    input.AddControl(PushButton, MouseKind, 12);
    input.Finish();
    struct Case
    {
        WPARAM activation;
        bool active;
        int acquisitions;
        int unacquisitions;
    };
    // Counts are never reset, so they accumulate: the first WA_INACTIVE unacquires both devices,
    // WA_ACTIVE and WA_CLICKACTIVE each acquire them, and the last WA_INACTIVE unacquires them
    // again.
    const Case cases[] = {{WA_INACTIVE, false, 0, 1}, {WA_ACTIVE, true, 1, 1}, {WA_CLICKACTIVE, true, 2, 1},
                          {WA_INACTIVE, false, 2, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.activation);
        // WM_ACTIVATE is answered with 0, and no window handle is needed for it.
        EXPECT_EQ(input.HandleWindowMessage(nullptr, WM_ACTIVATE, c.activation, 0), 0);
        EXPECT_EQ(input.IsActive(), c.active);
        for (ScriptedDevice* device : {keys, mouse})
        {
            EXPECT_EQ(device->acquisitions, c.acquisitions);
            EXPECT_EQ(device->unacquisitions, c.unacquisitions);
        }
    }
    // Other messages leave the devices alone.
    input.HandleWindowMessage(nullptr, WM_KEYDOWN, 'A', 0);
    input.HandleWindowMessage(nullptr, WM_SIZE, 0, 0);
    EXPECT_EQ(keys->acquisitions, 2);
    EXPECT_EQ(keys->unacquisitions, 2);
}

// Destroyed while initialised, the service takes its handler out of the
// window's chain before its devices go.
TEST(DXInputLifecycleTest, DestroyedWhileInitialisedLeavesTheChain)
{
    HWND window = CreateWindowA("STATIC", "dx", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    ScriptedPlatform platform;
    QZ::Service::Environment environment;
    SubclassManager manager;
    environment.SetService("SubclassManager", &manager);
    auto input = std::make_unique<ScriptedDXInput>(platform);
    input->AddScriptedDevice("Keys");
    input->AddControl(PushButton, KeyboardKind, 30);
    // Start puts the service's handler into the manager's chain, so the manager is no longer
    // empty.
    ASSERT_TRUE(input->Start(&environment, window));
    ASSERT_FALSE(manager.IsEmpty());
    // Destruction alone, with no Release, must take the handler out.
    input.reset();
    ASSERT_TRUE(manager.IsEmpty());
    // With the chain empty the manager answers as the default window procedure does.
    EXPECT_EQ(manager.Process(window, WM_ACTIVATE, WA_ACTIVE, 0), DefWindowProcA(window, WM_ACTIVATE, WA_ACTIVE, 0));
    environment.RemoveService("SubclassManager");
    DestroyWindow(window);
}

TEST(ForceMagnitudeTest, TwoAxesGiveTheLength)
{
    const int32_t both[2] = {10000, 10000};
    // sqrt(10000² + 10000²) is about 14142.1, reported as 14142; with one axis the value passes
    // through with its sign, and opposite signs give the same length as equal ones.
    EXPECT_EQ(ForceMagnitude(2, both), 14142);
    const int32_t one[2] = {-5000, 10000};
    EXPECT_EQ(ForceMagnitude(1, one), -5000);
    const int32_t opposite[2] = {-10000, 10000};
    EXPECT_EQ(ForceMagnitude(2, opposite), 14142);
}

TEST_F(DXInputTest, ForceFeedbackNeedsAnEffect)
{
    input.AddScriptedDevice("Pad");
    input.Finish();
    // A pad without effects has no force feedback, index 1 names no device, and SetDeviceForce
    // fails both on an existing device and on an out-of-range one.
    EXPECT_FALSE(input.HasForceFeedback(0));
    EXPECT_FALSE(input.HasForceFeedback(1));
    EXPECT_EQ(input.GetForceFeedbackAxes(0), 0u);
    EXPECT_FALSE(input.SetDeviceForce(0, 0, 100));
    EXPECT_FALSE(input.SetDeviceForce(5, 0, 100));
}

// The system's own devices under DirectInput: start-up, release and start-up
// again, leaving no window handler behind.
TEST(DXInputStartUpTest, EnumeratesTheSystemsDevices)
{
    HWND window = CreateWindowA("STATIC", "dx", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    QZ::Service::Environment environment;
    SubclassManager manager;
    environment.SetService("SubclassManager", &manager);
    CDXInput input;
    // Two rounds show that Release undoes Initialize: the chain is empty and the virtual keys are
    // gone, so the second Initialize starts from nothing.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(input.Initialize(&environment, window));
        EXPECT_TRUE(input.IsInitialized());
        // The system's devices must give more than 100 virtual keys, and key codes 30, 216 and 292
        // must each reach one.
        EXPECT_GT(input.GetVKeyCount(), 100u);
        EXPECT_NE(input.MapKeyToVKey(30), 0);
        EXPECT_NE(input.MapKeyToVKey(216), 0);
        EXPECT_NE(input.MapKeyToVKey(292), 0);
        EXPECT_STREQ(input.GetVKeyName(0), "No Key");
        EXPECT_FALSE(manager.IsEmpty());
        input.Update();
        input.Update();
        EXPECT_TRUE(input.Release());
        EXPECT_TRUE(manager.IsEmpty());
        EXPECT_EQ(input.GetVKeyCount(), 0u);
    }
    environment.RemoveService("SubclassManager");
    DestroyWindow(window);
}
}
