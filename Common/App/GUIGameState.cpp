/*
 * A state without a manager is never covered.
 */
#include "App/GUIGameState.h"

#include "App/IGameStateManager.h"

bool GUIGameState::IsCovered() const
{
    return Manager && Manager->TopState() != this;
}
