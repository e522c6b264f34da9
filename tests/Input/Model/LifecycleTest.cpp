/*
 * Tests the service's life cycle and lookups: key-code mapping with its log lines, warnings for
 * out-of-range indices, and queries before start-up and after release. It also checks where
 * start-up puts the handler in the subclass chain, start-up failing without the joystick
 * functions, task termination, and device and key names. ExpectAllQuiet is shared by the
 * before-start-up and after-release tests. The destruction test builds its own window, environment
 * and subclass manager instead of using the fixture, with BareInput, CountingEnvironment and
 * MainApp as helpers.
 */
#include "InputFixture.h"
#include "ViewerRecorder.h"

#include <functional>
#include <memory>
#include <vector>

namespace
{
class LifecycleTest : public InputFixture
{
};

TEST_F(LifecycleTest, MapKeyToVKeyLogsWhatItCannotMap)
{
    struct Case
    {
        int32_t keyCode;
        int32_t virtualKey;
        const char* line;
    };
    // Key codes -1 and 0 have no mapping, 292 is the last code that maps, and 293 is out of
    // bounds. A successful mapping logs nothing.
    const Case cases[] = {{-1, 0, "VBasicInput::MapKeyToVKey no mapping found"},
                          {0, 0, "VBasicInput::MapKeyToVKey no mapping found"},
                          {292, 292, nullptr},
                          {293, 0, "VBasicInput::MapKeyToVKey out of bounds"}};
    ViewerRecorder viewer;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keyCode);
        viewer.Clear();
        EXPECT_EQ(input.MapKeyToVKey(c.keyCode), c.virtualKey);
        if (c.line)
        {
            EXPECT_TRUE(viewer.ReceivedContaining(c.line));
        }
        else
        {
            EXPECT_TRUE(viewer.Messages().empty());
        }
    }
    // Every code from 1 up to KeyCodeLimit maps to itself.
    for (int32_t keyCode = 1; keyCode < VBasicInput::KeyCodeLimit; ++keyCode)
        ASSERT_EQ(input.MapKeyToVKey(keyCode), keyCode);

    // After release, mapping returns 0 and logs that the service is not initialised.
    input.Release();
    viewer.Clear();
    EXPECT_EQ(input.MapKeyToVKey(30), 0);
    EXPECT_TRUE(viewer.ReceivedContaining("VBasicInput::MapKeyToVKey not initialized"));
}

TEST_F(LifecycleTest, OutOfRangeVirtualKeysWarn)
{
    ViewerRecorder viewer;
    // Only VKeyPressed and ReleasedVKeyPressed log, under the "CDXInput" prefix. The other queries
    // just return false, and 292, the last valid index, still works.
    EXPECT_FALSE(input.VKeyPressed(293));
    EXPECT_TRUE(viewer.ReceivedContaining("CDXInput::VKeyPressed VKey Index out of bounds 293 >= 293!"));
    EXPECT_FALSE(input.ReleasedVKeyPressed(400));
    EXPECT_TRUE(viewer.ReceivedContaining("CDXInput::ReleasedVKeyPressed VKey Index out of bounds 400 >= 293!"));
    EXPECT_FALSE(input.VKeyReleased(293));
    EXPECT_FALSE(input.VKeySetReleaseFlag(293));
    EXPECT_TRUE(input.VKeySetReleaseFlag(292));
    EXPECT_FALSE(input.VKeyRepeated(293));
    EXPECT_FALSE(input.KeyPressed(293));
}

// Before the start-up and after the release every query answers false, 0
// or empty, and nothing reads freed memory.
void ExpectAllQuiet(VBasicInput& input)
{
    EXPECT_FALSE(input.IsInitialized());
    EXPECT_FALSE(input.SetAxisParameters(0, 1, 1));
    EXPECT_FALSE(input.IsActionActive("Roar", false));
    const char* name = nullptr;
    EXPECT_FALSE(input.GetActiveActionName(29, name));
    EXPECT_EQ(input.GetFirstPressedVKey(), 0);
    EXPECT_FALSE(input.KeyPressed(30));
    EXPECT_FALSE(input.KeyReleased(30));
    EXPECT_FALSE(input.ReleasedKeyPressed(30));
    EXPECT_EQ(input.MapKeyToVKey(30), 0);
    EXPECT_FALSE(input.VKeyPressed(30));
    EXPECT_FALSE(input.ReleasedVKeyPressed(30));
    EXPECT_FALSE(input.VKeyReleased(30));
    EXPECT_FALSE(input.VKeySetReleaseFlag(30));
    EXPECT_FALSE(input.VKeyRepeated(30));
    input.ReleaseMouseButtons();
    EXPECT_FALSE(input.ShiftPressed());
    EXPECT_FALSE(input.CtrlPressed());
    EXPECT_FALSE(input.AltPressed());
    EXPECT_EQ(input.GetMouseX(), 0);
    EXPECT_EQ(input.GetMouseY(), 0);
    EXPECT_EQ(input.GetMousePos(), Point(0, 0));
    EXPECT_EQ(input.GetMouseButtons(), 0);
    EXPECT_STREQ(input.GetVKeyName(0), "");
    EXPECT_STREQ(input.GetVKeyName(30), "");
    EXPECT_EQ(input.GetVKeyDevice(30), 0);
    EXPECT_EQ(input.GetVKeyCount(), 0u);
    EXPECT_STREQ(input.GetAnalogControlName(0), "Invalid Index");
    EXPECT_EQ(input.GetAnalogControlDevice(0), -1);
    EXPECT_FALSE(input.HasForceFeedback(0));
    EXPECT_EQ(input.GetForceFeedbackAxes(0), 0u);
    EXPECT_FALSE(input.SetDeviceForce(0, 0, 100));
    EXPECT_FALSE(input.ReservedFlag());
    // Updating and setting key state while not initialised leave every key up.
    input.Update();
    input.SetVKeyState(30, true);
    EXPECT_FALSE(input.VKeyPressed(30));
}

TEST(LifecycleQuietTest, QueriesBeforeStartUp)
{
    ScriptedPlatform platform;
    // Constructed but never initialised; releasing it still returns true.
    CWinInput input(platform);
    ExpectAllQuiet(input);
    EXPECT_TRUE(input.Release());
}

TEST_F(LifecycleTest, QueriesAfterRelease)
{
    input.AddAction("Roar", 29, Vantor::TriggerPressed);
    KeyDown(VK_CONTROL, 29);
    // A second Release also returns true.
    EXPECT_TRUE(input.Release());
    EXPECT_TRUE(input.Release());
    ExpectAllQuiet(input);
    // The four events are those of the Control press (7, 9, 11, 5). Release adds none, and later
    // messages add none.
    EXPECT_EQ(recorder.events.size(), 4u);
    KeyDown('A', 30);
    EXPECT_EQ(recorder.events.size(), 4u);
}

TEST_F(LifecycleTest, StartUpRegistersAheadOfTheMainHandler)
{
    input.Release();
    std::vector<UINT> seen;
    struct MainApp
    {
        std::vector<UINT>* seen;
        LRESULT OnMessage(HWND, UINT message, WPARAM, LPARAM)
        {
            seen->push_back(message);
            return 7;
        }
    } mainApp{&seen};
    // MainApp is registered before start-up, yet the service sees the key and MainApp's result 7
    // comes back. So the service's handler runs first and passes the message on.
    manager.AddHandler("MainApp", MakeDelegate<&MainApp::OnMessage>(&mainApp));
    ASSERT_TRUE(input.Initialize(&environment, window));
    EXPECT_EQ(Send(WM_KEYDOWN, 'A', KeyParam(30, false, false)), 7);
    EXPECT_TRUE(input.KeyPressed(30));
    EXPECT_EQ(seen, std::vector<UINT>{WM_KEYDOWN});
    input.Release();
    Send(WM_KEYUP, 'A', KeyParam(30, false, true));
    // After release, the key-up reaches MainApp alone, and the chain is empty once MainApp is
    // removed.
    EXPECT_EQ(seen.size(), 2u);
    manager.RemoveHandler("MainApp");
    EXPECT_TRUE(manager.IsEmpty());
}

TEST_F(LifecycleTest, StartUpFailsWithoutJoystickFunctions)
{
    input.Release();
    // Without the joystick functions, start-up fails and leaves no handler in the chain.
    platform.joystickLoads = false;
    EXPECT_FALSE(input.Initialize(&environment, window));
    EXPECT_FALSE(input.IsInitialized());
    EXPECT_TRUE(manager.IsEmpty());
    EXPECT_FALSE(input.KeyPressed(30));
}

TEST_F(LifecycleTest, TaskTerminateDropsListenersAndReleases)
{
    // The service is also a task. A task update polls and sends events, and Terminate releases the
    // service and drops its listeners, so after restarting it the recorder hears nothing.
    QZ::ITask& task = input;
    task.Update(0.1f);
    EXPECT_FALSE(recorder.events.empty());
    task.Terminate();
    EXPECT_FALSE(input.IsInitialized());
    ASSERT_TRUE(input.Initialize(&environment, window));
    recorder.events.clear();
    task.Update(0.1f);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(LifecycleTest, DevicesAndNames)
{
    // There are 293 virtual keys and three device names, and indices past them give an empty name.
    EXPECT_EQ(input.GetVKeyCount(), 293u);
    EXPECT_STREQ(input.GetDeviceName(0), "Keyboard");
    EXPECT_STREQ(input.GetDeviceName(1), "Mouse");
    EXPECT_STREQ(input.GetDeviceName(2), "Joystick");
    EXPECT_STREQ(input.GetDeviceName(3), "");
    struct Name
    {
        uint32_t virtualKey;
        const char* name;
        int32_t device;
    };
    // Index 0 belongs to no device (-1). Joystick keys belong to device 2, and the mouse buttons
    // and the wheel to device 1.
    const Name names[] = {{0, "No Key", -1},
                          {1, "Escape", 0},
                          {26, "\xDC", 0},
                          {29, "LControl", 0},
                          {84, "na", 0},
                          {158, "nax", 0},
                          {160, "naz", 0},
                          {211, "Delete", 0},
                          {216, "Mouse Left Button", 1},
                          {219, "Joystick 1 left", 2},
                          {223, "Joystick 1 Button 0", 2},
                          {254, "Joystick 1 Button 31", 2},
                          {258, "Joystick 2 down", 2},
                          {290, "Joystick 2 Button 31", 2},
                          {291, "Mousewheel up", 1},
                          {292, "Mousewheel down", 1}};
    for (const Name& n : names)
    {
        EXPECT_STREQ(input.GetVKeyName(n.virtualKey), n.name) << n.virtualKey;
        EXPECT_EQ(input.GetVKeyDevice(n.virtualKey), n.device) << n.virtualKey;
    }
    EXPECT_STREQ(input.GetVKeyName(293), "");
    EXPECT_STREQ(input.GetControlName(0), "");
    EXPECT_STREQ(input.GetControlName(1), "Escape");
    // Control 1 is Escape with type 1, and there are no analog controls.
    EXPECT_EQ(input.GetControlType(1), 1);
    EXPECT_EQ(input.GetAnalogControlCount(), 0u);
    // Windows VK_DELETE maps to key code 211, and an unmapped code gives 0.
    EXPECT_EQ(input.KeyCodeFromVirtualKey(VK_DELETE), 211);
    EXPECT_EQ(input.KeyCodeFromVirtualKey(240), 0);
}
}

namespace
{
// The basic model alone: the base start-up, no devices.
class BareInput : public VBasicInput
{
public:
    // Runs only the base start-up and then marks itself initialised. It has no devices, and its
    // force-feedback queries always answer no.
    explicit BareInput(IInputPlatform& platform) : VBasicInput(platform) {}

    using VBasicInput::Update;
    bool Initialize(QZ::IEnvironment* environment, HWND window) override
    {
        if (!VBasicInput::Initialize(environment, window))
            return false;
        m_initialized = true;
        return true;
    }
    void Update() override {}
    bool HasForceFeedback(uint32_t) override { return false; }
    uint32_t GetForceFeedbackAxes(uint32_t) override { return 0; }
    bool SetDeviceForce(uint32_t, uint32_t, int32_t) override { return false; }
};

// Counts the service lookups made in it.
class CountingEnvironment : public QZ::Service::Environment
{
public:
    QZ::IService* GetService(const char* name) override
    {
        // Counted before forwarding, so every lookup is counted, including ones that return null.
        ++lookups;
        return Environment::GetService(name);
    }
    int lookups = 0;
};

// The program's handler behind the input service.
struct MainApp
{
    LRESULT OnMessage(HWND, UINT message, WPARAM, LPARAM)
    {
        seen.push_back(message);
        // Returns 7 so a test can see that the result of Process came from this handler.
        return 7;
    }
    std::vector<UINT> seen;
};

// A service destroyed while initialised takes its handler out of the
// window's chain, so a message sent afterwards reaches the program's
// handler alone. While the process ends it calls nothing of the
// environment, which may be gone by then.
TEST(LifecycleDestructionTest, DestroyedWhileInitialisedLeavesTheChain)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<VBasicInput>(IInputPlatform&)> make;
    };
    const Case cases[] = {
        {"multimedia service", [](IInputPlatform& p) { return std::make_unique<CWinInput>(p); }},
        {"basic model", [](IInputPlatform& p) { return std::make_unique<BareInput>(p); }},
    };
    // A real window, because manager.Process is called on it directly.
    HWND window = CreateWindowA("STATIC", "input", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases)
    {
        for (bool ending : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.name << (ending ? ", process ending" : ""));
            ScriptedPlatform platform;
            platform.activeWindow = window;
            CountingEnvironment environment;
            SubclassManager manager;
            environment.SetService("SubclassManager", &manager);
            MainApp mainApp;
            manager.AddHandler("MainApp", MakeDelegate<&MainApp::OnMessage>(&mainApp));
            std::unique_ptr<VBasicInput> input = c.make(platform);
            ASSERT_TRUE(input->Initialize(&environment, window));
            InputEventRecorder recorder;
            input->AddListener(&recorder);

            // Lookups are reset so that only those made during destruction are counted.
            platform.processEnding = ending;
            environment.lookups = 0;
            input.reset();
            manager.RemoveHandler("MainApp");
            if (ending)
            {
                // While the process ends, destruction makes no lookups and leaves the "VInput"
                // handler in the chain, so the test removes it itself.
                EXPECT_EQ(environment.lookups, 0);
                EXPECT_FALSE(manager.IsEmpty());
                manager.RemoveHandler("VInput");
                continue;
            }
            // Otherwise destruction removed the service's handler, and a key-down then reaches
            // MainApp alone with nothing recorded.
            ASSERT_TRUE(manager.IsEmpty());
            manager.AddHandler("MainApp", MakeDelegate<&MainApp::OnMessage>(&mainApp));
            EXPECT_EQ(manager.Process(window, WM_KEYDOWN, 'A', InputFixture::KeyParam(30, false, false)), 7);
            EXPECT_EQ(mainApp.seen, std::vector<UINT>{WM_KEYDOWN});
            EXPECT_TRUE(recorder.events.empty());
            manager.RemoveHandler("MainApp");
            environment.RemoveService("SubclassManager");
        }
    }
    DestroyWindow(window);
}
}
