/*
 * Gives each GUI game state a screen component in the GUI root and draws the state when its screen
 * asks. The manager listens to its own stack events. After a push it creates the state's screen if
 * needed, sizes it, adds it to the root and routes its display requests here. After a removal it
 * deletes the screen. OnDisplayRequest finds the state that owns the requesting screen and calls
 * its Display with the record's renderer.
 */
#include "App/Frame/GUIGameStateManager.h"

#include "App/Frame/GUIGameState.h"
#include "App/RenderFrame.h"
#include "Data/Environment.h"
#include "GUI/DisplayRecord.h"
#include "GUI/GUIComponentDisplayer.h"
#include "Util/DebugLog.h"

namespace
{
// The GUI root while the service "GUI" exists.
GUIComponentDisplayer* FindRoot()
{
    // The result is null when no "GUI" service is registered.
    return static_cast<GUIComponentDisplayer*>(QZ::Service::Environment::Instance().GetService("GUI"));
}
}

GUIGameStateManager::GUIGameStateManager()
{
    Listener listener;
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
    // Contains skips a state that has already left the stack.
    if (renderer && Contains(state))
        state->Display(renderer);
}

void GUIGameStateManager::OnDisplayRequest(const GUI::OutputEvent& event)
{
    auto* record = reinterpret_cast<const GUI::DisplayRecord*>(event.p1);
    if (!record)
        return;
    // The first state whose screen is the requesting component is drawn.
    for (IGameState* state : States())
    {
        auto* guiState = dynamic_cast<GUIGameState*>(state);
        if (guiState && guiState->Screen == event.component)
        {
            DisplayState(guiState, record->renderer);
            return;
        }
    }
}

void GUIGameStateManager::OnStateStackEvent(const StateStackEvent& event)
{
    auto* state = dynamic_cast<GUIGameState*>(event.state);
    GUIComponentDisplayer* root = FindRoot();
    // States that are not GUI states, and stack events without a GUI root, are ignored.
    if (!state || !root)
        return;
    if (event.kind == StateStackEvent::AfterPush)
    {
        GiveScreen(*state);
    }
    else if (event.kind == StateStackEvent::AfterRemoval && state->Screen)
    {
        root->Delete(state->Screen);
        state->Screen = nullptr;
    }
}

void GUIGameStateManager::GiveScreen(GUIGameState& state)
{
    // The root is non-null here because OnStateStackEvent checked it.
    GUIComponentDisplayer& root = *FindRoot();
    // A state that already has a screen keeps it; only a new screen is created and sized to the
    // window frame.
    if (!state.Screen)
    {
        ICloneAble* created = root.Create("Screen");
        state.Screen = dynamic_cast<GUI::Component*>(created);
        if (!state.Screen)
        {
            // A created object that is not a GUI component is deleted before logging.
            delete created;
            DebugLogError("Screen is not a registered GUI class (add GUIScreen to project!)");
            return;
        }
        QZ::IService* frame = QZ::Service::Environment::Instance().GetService("WindowFrame");
        if (auto* windowFrame = static_cast<QZ::RenderFrame*>(frame))
            state.Screen->SetSize(windowFrame->Width(), windowFrame->Height());
    }
    state.Screen->ModifyFlags(GUI::Component::RaisesDisplayRequest, 0);
    // Display requests from the screen go to OnDisplayRequest, which draws the owning state.
    state.Screen->AddEventHandler(GUI::OutputEvent::DisplayRequest,
                                  MakeDelegate<&GUIGameStateManager::OnDisplayRequest>(this));
    root.Add(state.Screen);
}
