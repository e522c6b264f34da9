#include "World/WorldCodes.h"

// Maps each single direction to its opposite; combined bits such as Up | Left give None.
int32_t OppositeDirection(int32_t direction)
{
    switch (direction)
    {
    case Direction::Up: return Direction::Down;
    case Direction::Down: return Direction::Up;
    case Direction::Left: return Direction::Right;
    case Direction::Right: return Direction::Left;
    default: return Direction::None;
    }
}
