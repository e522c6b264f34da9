#pragma once

namespace math
{
// The game's angle and easing formulas use this single-precision value.
constexpr float Pi = 3.1415925f;
}
