/*
 * Implements the out-of-line Vector2 operations; offsets and scaling work in place and return the
 * vector, while length, rotation and angle compute in double and round back to float.
 */
#include "Util/Vector2.h"

#include <cmath>

Vector2& Vector2::Offset(float dx, float dy)
{
    x += dx;
    y += dy;
    return *this;
}

Vector2& Vector2::operator*=(float s)
{
    x *= s;
    y *= s;
    return *this;
}

Vector2& Vector2::operator/=(float s)
{
    x /= s;
    y /= s;
    return *this;
}

float Vector2::Length() const
{
    return static_cast<float>(std::sqrt(static_cast<double>(LengthSquared())));
}

Vector2 Vector2::Normalize()
{
    float length = Length();
    // A zero-length vector is left as it is instead of being divided by zero.
    if (length != 0)
        *this /= length;
    return *this;
}

Vector2& Vector2::Rotate(double degrees)
{
    double a = degrees * 0.017453292519444445;
    double c = std::cos(a);
    double s = std::sin(a);
    // The old x is kept because x is overwritten before the new y needs it.
    float oldX = x;
    x = static_cast<float>(oldX * c - y * s);
    y = static_cast<float>(oldX * s + y * c);
    return *this;
}

float Vector2::Angle() const
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)) * 180.0 /
                              3.1415925025939941);
}
