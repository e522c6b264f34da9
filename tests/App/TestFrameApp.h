#pragma once
#include "App/Frame/CVFrameApp.h"
#include "App/FrameClock.h"
#include "App/VRenderer.h"
#include "Data/Environment.h"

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
class TestFrameApp : public CVFrameApp
{
public:
    using Action = std::function<void(TestFrameApp&)>;

    TestFrameApp() { SetFrameClock(&clock); }

    bool CreateHidden() { return Create(WS_OVERLAPPED | WS_SYSMENU, 800, 600, "frame test", 0, 0, 0); }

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
    int fixedSteps = 0;
    std::vector<float> updates;
};
