#include "Actors/Direction.h"

// Maps the direction bits to degrees in eight 45-degree steps. Unknown values, including plain
// right (8), give 0.
float DirectionAngle(int32_t direction)
{
    switch (direction)
    {
    case 9: return 45;
    case 1: return 90;
    case 5: return 135;
    case 4: return 180;
    case 6: return 225;
    case 2: return 270;
    case 10: return 315;
    default: return 0;
    }
}
