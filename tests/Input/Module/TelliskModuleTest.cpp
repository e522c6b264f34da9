/*
 * Loads the input module from its library into a host with a hidden window whose procedure runs a
 * subclass chain. It checks that posted key messages reach a listener, that load, release and
 * unload can repeat, that freeing the module leaves the chain, and that releasing from inside the
 * chain is handled. Each window gets the program's handler first; Load then initialises the
 * service on that window and hands it to that handler, and Unload undoes these steps in reverse.
 */
#include "App/VInput.h"
#include "Data/DebugService.h"
#include "Data/Environment.h"
#include "Data/SubclassManager.h"
#include "InputEventRecorder.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace
{
// A window procedure is a free function, so it reaches the chain through this pointer, which SetUp
// sets before the window exists and TearDown clears.
SubclassManager* g_manager = nullptr;

// The main window's procedure, reduced to the subclass chain.
LRESULT CALLBACK ChainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_manager && !g_manager->IsEmpty())
        return g_manager->Process(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

LPARAM KeyParam(int scanCode, bool up)
{
    // Builds the keyboard lParam: a repeat count of 1, the scan code in bits 16-23, and for key-up
    // bits 30 and 31, the previous-state and transition flags.
    return 1 | (LPARAM(scanCode) << 16) | (up ? LPARAM(3) << 30 : 0);
}

// The program's own handler behind the input service; F11 opens the console,
// which releases the input service.
class MainApp
{
public:
    LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The release comes before the message is passed on, so the rest of the chain sees this
        // message after the service has stopped.
        if (message == WM_KEYDOWN && wParam == VK_F11 && input)
            input->Release();
        return g_manager->CallNext(window, message, wParam, lParam);
    }
    Vantor::VInput* input = nullptr;
};

// A test host: an environment with "SubclassManager" and "Logger" and a
// hidden window dispatching through the chain.
class TelliskModuleTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = ChainWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "TelliskHostWindow";
        RegisterClassA(&windowClass);
    }

    void SetUp() override
    {
        g_manager = &manager;
        environment.SetService("SubclassManager", &manager);
        environment.SetService("Logger", &logger);
        manager.AddHandler("MainApp", MakeDelegate<&MainApp::OnMessage>(&mainApp));
        // CreateWindowA sends its creation messages through ChainWindowProc at once, which is why
        // g_manager and the handler are set up first.
        window = CreateWindowA("TelliskHostWindow", "host", WS_OVERLAPPED, 0, 0, 200, 200, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override
    {
        Unload();
        DestroyWindow(window);
        manager.RemoveHandler("MainApp");
        environment.RemoveService("Logger");
        environment.RemoveService("SubclassManager");
        g_manager = nullptr;
    }

    // Loads, initialises and registers the module as the program does.
    void Load()
    {
        module = LoadLibraryA(QZ_TELLISK_MODULE);
        ASSERT_NE(module, nullptr);
        using GetInterface = Vantor::VInput* (*)();
        auto get = reinterpret_cast<GetInterface>(reinterpret_cast<void*>(GetProcAddress(module, "GetInterface")));
        ASSERT_NE(get, nullptr);
        input = get();
        ASSERT_NE(input, nullptr);
        ASSERT_TRUE(input->Initialize(&environment, window));
        environment.SetService("Input", input);
        input->AddListener(&recorder);
        mainApp.input = input;
    }

    void Unload()
    {
        // Returns at once when nothing is loaded, so TearDown can call it after a test that
        // already unloaded.
        if (!module)
            return;
        // The program's handler drops its pointer first so a late F11 cannot reach the service,
        // and the listener goes before the release. The library is freed only after the service it
        // produced is released.
        mainApp.input = nullptr;
        input->RemoveListener(&recorder);
        input->Release();
        environment.RemoveService("Input");
        FreeLibrary(module);
        module = nullptr;
        input = nullptr;
    }

    void Pump()
    {
        MSG message;
        // Messages are dispatched without TranslateMessage, so no character message is made from a
        // key-down; PostKeyAndCharacter posts the WM_CHAR itself.
        while (PeekMessageA(&message, window, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }

    void PostKeyAndCharacter()
    {
        PostMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0);
        PostMessageA(window, WM_KEYDOWN, 'A', KeyParam(30, false));
        PostMessageA(window, WM_CHAR, 'A', KeyParam(30, false));
        PostMessageA(window, WM_KEYUP, 'A', KeyParam(30, true));
        Pump();
    }

    QZ::Service::Environment environment;
    SubclassManager manager;
    DebugService logger;
    MainApp mainApp;
    HWND window = nullptr;
    HMODULE module = nullptr;
    Vantor::VInput* input = nullptr;
    InputEventRecorder recorder;
};

TEST_F(TelliskModuleTest, PostedMessagesReachTheListener)
{
    Load();
    EXPECT_TRUE(input->IsInitialized());
    EXPECT_EQ(environment.GetService("Input"), static_cast<QZ::IService*>(input));
    EXPECT_EQ(static_cast<Vantor::VInput*>(environment.GetService("Input")), input);
    EXPECT_EQ(input->MapKeyToVKey(203), 203);
    EXPECT_EQ(input->GetVKeyCount(), 293u);
    PostKeyAndCharacter();
    ASSERT_EQ(recorder.OfType(7).size(), 1u);
    EXPECT_EQ(recorder.OfType(7)[0].param1, 30);
    ASSERT_EQ(recorder.OfType(2).size(), 1u);
    EXPECT_EQ(recorder.OfType(2)[0].param1, 30);
    EXPECT_EQ(recorder.OfType(2)[0].param2, 'A');
    // One key-down gives one type-7 event with scan code 30, the character gives one type-2 event
    // with that code and 'A', and the key-up gives one type-8 event.
    EXPECT_EQ(recorder.OfType(8).size(), 1u);
}

TEST_F(TelliskModuleTest, LoadReleaseUnloadLoadAgain)
{
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        Load();
        recorder.events.clear();
        PostKeyAndCharacter();
        EXPECT_EQ(recorder.OfType(7).size(), 1u);
        EXPECT_EQ(recorder.OfType(2).size(), 1u);
        Unload();
        manager.RemoveHandler("MainApp");
        // With the program's handler removed the manager is empty, so the module left no handler
        // of its own behind.
        EXPECT_TRUE(manager.IsEmpty());
        manager.AddHandler("MainApp", MakeDelegate<&MainApp::OnMessage>(&mainApp));
    }
}

// A module unloaded while its service is initialised leaves no handler of
// its freed code in the chain: the next messages reach the program alone.
TEST_F(TelliskModuleTest, UnloadedWhileInitialisedLeavesTheChain)
{
    Load();
    // These are Unload's steps without Release, so the library is freed while the service is still
    // initialised.
    mainApp.input = nullptr;
    input->RemoveListener(&recorder);
    environment.RemoveService("Input");
    FreeLibrary(module);
    module = nullptr;
    input = nullptr;
    manager.RemoveHandler("MainApp");
    ASSERT_TRUE(manager.IsEmpty());
    manager.AddHandler("MainApp", MakeDelegate<&MainApp::OnMessage>(&mainApp));
    recorder.events.clear();
    PostKeyAndCharacter();
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_TRUE(IsWindow(window));
}

// F11 releases the service inside the chain; the message must not touch the
// service's model after passing it on, and it can start again.
TEST_F(TelliskModuleTest, ReleaseInsideTheChain)
{
    Load();
    PostMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0);
    PostMessageA(window, WM_KEYDOWN, VK_F11, KeyParam(87, false));
    Pump();
    EXPECT_FALSE(input->IsInitialized());
    recorder.events.clear();
    PostMessageA(window, WM_KEYUP, VK_F11, KeyParam(87, true));
    Pump();
    EXPECT_TRUE(recorder.events.empty());
    // The listener added in Load is still attached after the release, since events reach the
    // recorder again once the service is initialised anew.
    ASSERT_TRUE(input->Initialize(&environment, window));
    PostKeyAndCharacter();
    EXPECT_EQ(recorder.OfType(7).size(), 1u);
}
}
