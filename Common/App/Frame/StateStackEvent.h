#pragma once
#include <cstdint>

class IGameState;

// What the state stack tells its listeners around a push or a removal.
struct StateStackEvent
{
    enum Kind : int32_t
    {
        BeforePush = 1,
        AfterPush = 2,
        BeforeRemoval = 3,
        AfterRemoval = 4
    };

    int32_t kind;
    IGameState* state;
};
