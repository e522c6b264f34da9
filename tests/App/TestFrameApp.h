#pragma once
#include "App/Frame/CVFrameApp.h"
#include "App/FrameClock.h"
#include "App/VRenderer.h"
#include "Data/Environment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class ScriptedClock : public FrameClock
{
public:
    // The start-up reading gives the start, every later one start + advance.
    double Now() override { return readings++ == 0 ? start : start + advance; }
    double SinceLastFrame() override { return sinceLastFrame; }

    double start = 100.0;
    double advance = 0;
    int readings = 0;
    double sinceLastFrame = 0.02;
};

// A frame on a window without WS_VISIBLE, activated from InitInstance
// unless told not to. Its
// passes run the action of their index (from 0) in Update; unless something
// else asked to quit, it quits with exitCode once passes updates ran.
// While it runs activated, it stays active when another program takes the
// activation (an inactive frame waits for messages and its passes stop).
// A run that has not ended after a minute fails the test and quits.
class TestFrameApp : public CVFrameApp
{
public:
    using Action = std::function<void(TestFrameApp&)>;

    TestFrameApp() { SetFrameClock(&clock); }

    bool CreateHidden() { return Create(WS_OVERLAPPED | WS_SYSMENU, 800, 600, "frame test", 0, 0, 0); }

    int Run() override
    {
        HWND window = GetWindow();
        SetTimer(window, WatchdogTimer, 60000, nullptr);
        running = true;
        int code = CVFrameApp::Run();
        running = false;
        if (IsWindow(window))
            KillTimer(window, WatchdogTimer);
        return code;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ACTIVATE && running && activate)
            wParam = WA_ACTIVE;
        if (message != WM_TIMER || wParam != WatchdogTimer)
            return CVFrameApp::WindowProc(message, wParam, lParam);
        KillTimer(GetWindow(), WatchdogTimer);
        ADD_FAILURE() << "the frame ran " << updates.size() << " of " << passes << " passes in a minute, "
                      << (IsActive() ? "active" : "inactive") << "; quitting";
        Quit(exitCode);
        return 0;
    }

    // Loads and initialises the renderer as a game does, when one is named.
    bool InitInstance() override
    {
        ++initCalls;
        if (!renderer.empty() && LoadRenderer(renderer.c_str()))
            GetRenderer()->Initialize(GetWindowFrame().Width(), GetWindowFrame().Height(), ConfiguredDepth(),
                                      GetWindow(), 0, &QZ::Service::Environment::Instance());
        CVFrameApp::InitInstance();
        if (activate)
            SendMessageA(GetWindow(), WM_ACTIVATE, WA_ACTIVE, 0);
        return initResult;
    }
    void ExitInstance() override
    {
        exitWithoutRenderer = GetRenderer() == nullptr;
        ++exitCalls;
        if (onExit)
            onExit(*this);
    }
    void FixedUpdate() override { ++fixedSteps; }
    void Update(float seconds) override
    {
        size_t pass = updates.size();
        updates.push_back(seconds);
        if (openConsole && !IsConsoleOpen())
            ToggleConsole();
        if (pass < actions.size() && actions[pass])
            actions[pass](*this);
        if (!IsQuitting() && static_cast<int>(updates.size()) >= passes)
            Quit(exitCode);
    }

    double LastFixedStep() const { return m_lastFixedStep; }

    static constexpr UINT_PTR WatchdogTimer = 0x5157;

    ScriptedClock clock;
    std::string renderer;
    bool initResult = true;
    bool activate = true;
    bool openConsole = false;
    int passes = 1;
    int exitCode = 0;
    std::vector<Action> actions;
    Action onExit;
    int initCalls = 0;
    int exitCalls = 0;
    bool exitWithoutRenderer = false;
    bool running = false;
    int fixedSteps = 0;
    std::vector<float> updates;
};
