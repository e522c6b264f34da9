#pragma once
#include <cstdint>

// Direction bits shared by the actors and the gameplay state: 1 up, 2 down,
// 4 left, 8 right, or-ed for diagonals (5 up-left, 6 down-left, 9 up-right,
// 10 down-right).

// Degrees counter-clockwise with y up: 8 gives 0, 9 45, 1 90, 5 135, 4 180,
// 6 225, 2 270, 10 315, anything else 0. Screen code negates it.
float DirectionAngle(int32_t direction);
