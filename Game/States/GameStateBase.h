#pragma once
#include "App/Frame/GUIGameState.h"
#include "Data/EventListener.h"
#include "GUI/ComponentEvent.h"

// The common base of the game's states: a GUI game state that also hears
// GUI output events, none of which it handles.
class GameStateBase : public GUIGameState, public EventListener<GUI::OutputEvent>
{
public:
    GameStateBase() = default;
    // A copy without screen and manager, which the stack gives it when pushed.
    GameStateBase(const GameStateBase& other) : GUIGameState(other), EventListener<GUI::OutputEvent>(other)
    {
        Manager = nullptr;
        Screen = nullptr;
    }

    bool ProcessEvent(const GUI::OutputEvent& event) override { return ProcessOutputEvent(event); }
};
