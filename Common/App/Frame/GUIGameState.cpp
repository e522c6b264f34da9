/*
 * A state without a manager counts as not covered.
 */
#include "App/Frame/GUIGameState.h"

#include "App/Frame/IGameStateManager.h"

bool GUIGameState::IsCovered() const
{
    return Manager && Manager->TopState() != this;
}
