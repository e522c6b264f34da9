#pragma once
#include "States/CGSGame.h"

// The fixed steps a frame of the seconds brings the gameplay state, as the
// program runs them: two fixed updates per 0.05 seconds, the rest carried
// over in fixedTime.
inline void RunFixedUpdates(CGSGame& game, float& fixedTime, float seconds)
{
    fixedTime += seconds;
    while (fixedTime >= 0.05f)
    {
        fixedTime -= 0.05f;
        game.FixedUpdate();
        game.FixedUpdate();
    }
}
