/*
 * Point arithmetic goes through the wrapping helpers, so every sum, difference and product wraps
 * in 32 bits instead of overflowing; length and angle are then derived in floating point from
 * these wrapped integers.
 */
#include "Util/Point.h"

#include "Util/WrappingArithmetic.h"

#include <cmath>

Point& Point::Offset(int32_t dx, int32_t dy)
{
    x = WrappingAdd(x, dx);
    y = WrappingAdd(y, dy);
    return *this;
}

Point& Point::operator-=(const Point& p)
{
    x = WrappingSub(x, p.x);
    y = WrappingSub(y, p.y);
    return *this;
}

Point Point::operator*(int32_t factor) const
{
    return Point(WrappingMul(x, factor), WrappingMul(y, factor));
}

int32_t Point::LengthSquared() const
{
    return WrappingAdd(WrappingMul(x, x), WrappingMul(y, y));
}

float Point::Length() const
{
    // The 32-bit squared length is converted to float first and then rooted in double, so values
    // beyond float precision are rounded before the root.
    return static_cast<float>(std::sqrt(static_cast<double>(static_cast<float>(LengthSquared()))));
}

float Point::Angle() const
{
    // atan2 gives radians, which are scaled to degrees: (0, 1) gives 90 and (-1, 0) gives 180.
    return std::atan2(static_cast<float>(y), static_cast<float>(x)) * 180.0f / 3.1415925f;
}
