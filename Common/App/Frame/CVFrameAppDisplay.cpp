/*
 * Draws and presents each frame and handles display mode changes. Render draws the GUI background,
 * then the screen of each GUI state on the stack from the bottom up, then every other top-level
 * GUI component over them. Present passes optional source and destination rects to the renderer.
 * ToggleFullscreen and SetWindowSize wrap mode switches in frame events.
 */
#include "App/Frame/CVFrameApp.h"

#include "App/Frame/GUIGameState.h"
#include "App/VRenderer.h"
#include "Data/Environment.h"

#include <algorithm>
#include <vector>

void CVFrameApp::ToggleFullscreen()
{
    // DisplayModeSwitching is always sent, but DisplayModeSwitched only when the renderer reports
    // a successful toggle.
    SendFrameEvent(QZ::Gamebase::tVFrameEvent::DisplayModeSwitching);
    if (m_renderer && m_renderer->ToggleFullScreen())
        SendFrameEvent(QZ::Gamebase::tVFrameEvent::DisplayModeSwitched);
}

void CVFrameApp::SetWindowSize(int width, int height)
{
    const bool fullScreen = m_renderer && m_renderer->IsFullScreen();
    // From full screen the mode is left and the renderer released before the resize, then
    // re-initialised at the new size and switched back.
    if (fullScreen)
    {
        ToggleFullscreen();
        m_renderer->Release();
        SetWindowPos(m_window, nullptr, 0, 0, width, height, SWP_NOZORDER);
    }
    else
    {
        RECT rect{0, 0, width, height};
        // The client size is grown to a window size that includes frame and menu, but centring
        // uses the requested client size; on a 1920x1080 screen, 800x600 goes to (560, 240).
        AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongA(m_window, GWL_STYLE)), GetMenu(m_window) != nullptr,
                           static_cast<DWORD>(GetWindowLongA(m_window, GWL_EXSTYLE)));
        SetWindowPos(m_window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - height) / 2, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER);
    }
    if (fullScreen)
    {
        m_renderer->Initialize(width, height, m_depth, m_window, 0, &QZ::Service::Environment::Instance());
        ToggleFullscreen();
    }
}

void CVFrameApp::Render(VRenderer* renderer)
{
    renderer->StartRenderPass(1, 1);
    renderer->SetRenderState(1, 1, 0);
    m_gui->SetRenderer(renderer);
    m_gui->SetScreenSize(GetWindowFrame().Width(), GetWindowFrame().Height());
    m_gui->DisplayBackground();
    // The states' screens first, bottom up, then the other top-level
    // components (dialogs) over them.
    std::vector<GUI::Component*> screens;
    // The loop walks a copy of the stack, so a state that changes the stack while drawing does not
    // break the iteration.
    for (IGameState* state : std::vector<IGameState*>(m_stateStack.States()))
    {
        // A state drawn before may have removed this one.
        if (!m_stateStack.Contains(state))
            continue;
        auto* guiState = dynamic_cast<GUIGameState*>(state);
        if (!guiState || !guiState->Screen)
            continue;
        m_gui->DrawComponentClipped(guiState->Screen);
        screens.push_back(guiState->Screen);
    }
    // Components already drawn as state screens are skipped, so each is drawn once and dialogs
    // land on top.
    const std::vector<GUI::Component*>& components = m_gui->Children();
    for (size_t i = 0; i < components.size(); ++i)
    {
        GUI::Component* component = components[i];
        if (std::find(screens.begin(), screens.end(), component) == screens.end())
            m_gui->DrawComponentClipped(component);
    }
}

void CVFrameApp::Present()
{
    RECT source{m_presentSource.left, m_presentSource.top, m_presentSource.right, m_presentSource.bottom};
    RECT destination{m_presentDestination.left, m_presentDestination.top, m_presentDestination.right,
                     m_presentDestination.bottom};
    // A zero-width rect stands for the whole surface and is passed as null.
    m_renderer->Present(m_presentSource.Width() ? &source : nullptr,
                        m_presentDestination.Width() ? &destination : nullptr);
}
