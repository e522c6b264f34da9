#pragma once
#include "App/Frame/IGameState.h"

namespace GUI
{
class Component;
}

// A game state with the full-window screen that the stack gives it after
// its push and deletes after its removal.
class GUIGameState : public IGameState
{
public:
    // False before the push; else true exactly when the state is not the top
    // of its stack, whatever lies above it.
    bool IsCovered() const;

    GUI::Component* Screen = nullptr;
};
