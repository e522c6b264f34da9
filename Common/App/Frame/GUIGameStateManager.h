#pragma once
#include "App/Frame/IGameStateManager.h"

class GUIGameState;

// The state stack whose states get full-window screens from the GUI root
// (the service "GUI"): after a push a state without a screen gets one, sized
// to the window frame, whose drawing is handed back to the state; after its
// removal the screen is deleted.
class GUIGameStateManager : public IGameStateManager
{
public:
    GUIGameStateManager();
    ~GUIGameStateManager() override;

    // The display request of a state's screen: draws the state with the
    // renderer; nothing for a missing renderer or a state not on the stack.
    void DisplayState(GUIGameState* state, VRenderer* renderer);

private:
    void OnStateStackEvent(const StateStackEvent& event);
    void GiveScreen(GUIGameState& state);
    // Output event 4864 of a screen: the state that owns it draws.
    void OnDisplayRequest(const GUI::OutputEvent& event);
};
