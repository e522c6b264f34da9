#pragma once
#include "Util/Point.h"

#include <cstdint>

namespace QZ::Gamebase
{
class GameObject;
}

// One tested cell of a checked move, handed to the tile-move hook, which
// may change the value and sets the result (TileMoveResult bits).
struct TileMoveEvent
{
    QZ::Gamebase::GameObject* object = nullptr;
    int32_t tileValue = 0;
    int32_t direction = 0;
    Point tilePosition;
    uint32_t result = 0;
};
