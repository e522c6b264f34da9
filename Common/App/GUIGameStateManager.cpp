/*
 * Listens to the manager's own stack events. A pushed GUI state gets a screen from IStateScreens,
 * created and sized to the "WindowFrame" service when it has none; the screen is then bound to the
 * state and added to the root. A removed state's screen is deleted and its pointer cleared. Events
 * for states that are not GUI states, or that arrive while there are no screens or no root, are
 * ignored.
 */
#include "App/GUIGameStateManager.h"

#include "App/GUIGameState.h"
#include "App/IStateScreens.h"
#include "App/RenderFrame.h"
#include "Data/Environment.h"
#include "Util/DebugLog.h"

GUIGameStateManager::GUIGameStateManager()
{
    Listener listener;
    // The destructor builds the same binding to remove it, so both must bind the same member
    // function and object.
    listener.Bind<&GUIGameStateManager::OnStateStackEvent>(this);
    AddListener(listener);
}

GUIGameStateManager::~GUIGameStateManager()
{
    // Emptied here, while the screens can still be deleted.
    PopAll();
    Listener listener;
    listener.Bind<&GUIGameStateManager::OnStateStackEvent>(this);
    RemoveListener(listener);
}

void GUIGameStateManager::DisplayState(GUIGameState* state, VRenderer* renderer)
{
    // Contains stops a state that has already left the stack from drawing.
    if (renderer && Contains(state))
        state->Display(renderer);
}

void GUIGameStateManager::OnStateStackEvent(const StateStackEvent& event)
{
    auto* state = dynamic_cast<GUIGameState*>(event.state);
    if (!state || !m_screens || !m_screens->HasRoot())
        return;
    if (event.kind == StateStackEvent::AfterPush)
    {
        GiveScreen(*state);
    }
    else if (event.kind == StateStackEvent::AfterRemoval && state->Screen)
    {
        m_screens->DeleteScreen(state->Screen);
        state->Screen = nullptr;
    }
}

void GUIGameStateManager::GiveScreen(GUIGameState& state)
{
    // A state that still has its screen is only rebound and re-added, not resized.
    if (!state.Screen)
    {
        state.Screen = m_screens->CreateScreen();
        if (!state.Screen)
        {
            DebugLogError("Screen is not a registered GUI class (add GUIScreen to project!)");
            return;
        }
        QZ::IService* frame = QZ::Service::Environment::Instance().GetService("WindowFrame");
        // Without the "WindowFrame" service the cast gives null, and the screen keeps its created
        // size.
        if (auto* windowFrame = static_cast<QZ::RenderFrame*>(frame))
            m_screens->SetSize(state.Screen, windowFrame->Width(), windowFrame->Height());
    }
    m_screens->BindDisplay(state.Screen, &state);
    m_screens->AddScreen(state.Screen);
}
