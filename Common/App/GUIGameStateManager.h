#pragma once
#include "App/IGameStateManager.h"

class GUIGameState;
class IStateScreens;

// The state stack whose states get full-window GUI screens: after a push a
// state without a screen gets one, sized to the window frame, whose drawing
// is handed back to the state; after its removal the screen is deleted.
class GUIGameStateManager : public IGameStateManager
{
public:
    GUIGameStateManager();
    ~GUIGameStateManager() override;

    // Where the screens come from; none by default, so states get none.
    void SetScreens(IStateScreens* screens) { m_screens = screens; }

    // The display request of a state's screen: draws the state with the
    // renderer; nothing for a missing renderer or a state not on the stack.
    void DisplayState(GUIGameState* state, VRenderer* renderer);

private:
    void OnStateStackEvent(const StateStackEvent& event);
    void GiveScreen(GUIGameState& state);

    IStateScreens* m_screens = nullptr;
};
