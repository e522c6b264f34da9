/*
 * Runs the application's main loop. Run reads log channels from the command line, shows the splash
 * screen, registers as a frame-event listener and calls InitInstance. It then alternates active
 * passes (drain messages, fixed steps, update, render) and blocking inactive passes until the
 * window is gone or GetMessage ends, and finally unloads the renderer. QuitPath tears down states,
 * GUI, renderer and assets and destroys the window, which ends the loop.
 */
#include "App/Frame/CVFrameApp.h"

#include "App/CommandLine.h"
#include "App/EngineConfig.h"
#include "App/VInput.h"
#include "App/VRenderer.h"
#include "Data/Environment.h"
#include "Data/EventQueue.h"
#include "Util/AppPath.h"

bool CVFrameApp::InitInstance()
{
    if (m_renderer)
        SendFrameSize(1);
    return true;
}

void CVFrameApp::ExitInstance() {}

void CVFrameApp::FixedUpdate() {}

void CVFrameApp::ResetFrameClock()
{
    // Both clocks restart together, so the first pass has no backlog of fixed steps.
    m_lastFrame = m_lastFixedStep = m_clock->Now();
}

int CVFrameApp::Run()
{
    SplitCommandLine();
    for (const std::string& channel : CommandLine::LogChannels(CommandLineItems()))
        m_logger.SetViewerOutput(channel.c_str(), true);
    ShowSplash();
    Print("VFrameApp Vantor 1.0 InitInstance done");
    EventProducer<QZ::Gamebase::tVFrameEvent>::AddListener(this);
    if (!InitInstance())
    {
        // FailurePath unloads every module, and the exit code is returned as it stands.
        FailurePath();
        return m_exitCode;
    }
    ResetFrameClock();
    while (m_window)
    {
        // Either pass returns false on WM_QUIT or a GetMessage error, which ends the loop.
        if (!(m_active ? ActivePass() : InactivePass()))
            break;
        if (m_quit)
            QuitPath();
    }
    if (m_menu)
    {
        DestroyMenu(m_menu);
        m_menu = nullptr;
    }
    UnloadRenderer();
    return m_exitCode;
}

bool CVFrameApp::ActivePass()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE))
    {
        // The peek leaves the message queued, so GetMessageA does not block here; a result of 0
        // means WM_QUIT.
        int got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0 || got == -1)
            return false;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // A dispatched message may have deactivated the window, and then the frame is skipped.
    if (!m_active)
        return true;
    double now = m_clock->Now();
    auto dt = static_cast<float>(m_clock->SinceLastFrame());
    // A gap above 10 clock units, such as 12 after a stall, gives a step of 0 instead of one huge
    // jump.
    if (dt > 10.0f)
        dt = 0;
    if (m_consoleOpen)
        dt = 0;
    FixedSteps steps = RunFixedSteps(now, m_lastFixedStep, [this] {
        m_stateStack.FixedUpdate();
        FixedUpdate();
        DeliverQueuedEvents();
    });
    // With the console open the step clock stands at the present.
    m_lastFixedStep = m_consoleOpen ? now : steps.lastStep;
    m_lastFrame = now;

    Vantor::VInput* input = GetInput();
    if (input)
        input->Update(dt);
    if (m_renderer && input && input->ReleasedKeyPressed(61))
    {
        ++m_screenshotCounter;
        // Each press takes the next number, giving shot1.tga, shot2.tga and so on.
        m_renderer->SaveScreenshot(AppPath("shot%d.tga", m_screenshotCounter));
    }
    m_stateStack.Update(dt);
    Update(dt);
    AdvanceTileAnimations(dt);
    DeliverQueuedEvents();
    EventQueue::Instance().ProcessEvents();
    if (m_renderer && m_renderer->BeginScene())
    {
        Render(m_renderer);
        if (GetInput())
            DrawMouseCursor(GetInput()->GetMousePos());
        if (m_consoleOpen)
            DrawConsole();
        m_renderer->EndScene();
        Present();
    }
    return true;
}

bool CVFrameApp::InactivePass()
{
    MSG message;
    int got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0 || got == -1)
        return false;
    // Dialog navigation messages are consumed by the parent's dialog handling and not dispatched
    // again.
    if (IsDialogMessageA(GetParent(message.hwnd), &message))
        return true;
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return true;
}

void CVFrameApp::QuitPath()
{
    // The flag is cleared first, so the teardown runs once per quit request.
    m_quit = false;
    m_stateStack.PopAll();
    SendFrameEvent(QZ::Gamebase::tVFrameEvent::ShuttingDown);
    m_gui->DeleteComponents(false);
    if (m_renderer)
        m_renderer->Shutdown();
    UnloadRenderer();
    ReleaseAssets();
    if (m_window && IsWindow(m_window))
        DestroyWindow(m_window);
}

void CVFrameApp::FailurePath()
{
    ReleaseAssets();
    LoadRenderer(nullptr);
    LoadInput(nullptr);
    LoadSound(nullptr);
    LoadMusic(nullptr);
    // The global current-app pointer is cleared only if it still refers to this app.
    if (Current() == this)
        SetCurrent(nullptr);
}

void CVFrameApp::LoadConfig()
{
    EngineConfig config = EngineConfig::Read(AppPathString("vantor.cfg"));
    if (config.renderer)
    {
        SplitCommandLine();
        bool windowed = config.renderer->windowed;
        // -w is checked after -f, so it wins when both are given.
        if (HasSwitch("f"))
            windowed = false;
        if (HasSwitch("w"))
            windowed = true;
        m_configuredFullScreen = !windowed;
        m_depth = config.renderer->depth;
        LoadRenderer(config.renderer->module.c_str());
    }
    ReadConfig();
}
