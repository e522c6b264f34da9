#pragma once

namespace math
{
// low below low (and for NaN), high above high, else the value.
inline float Clamp(float value, float low, float high)
{
    if (!(value >= low))
        return low;
    if (value > high)
        return high;
    return value;
}
}
