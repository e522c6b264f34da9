/*
 * Implements Vector3's in-place arithmetic and length; TriangleNormal crosses the two edges
 * leaving p0 and normalizes the result.
 */
#include "Util/Vector3.h"

#include <cmath>

Vector3& Vector3::operator+=(const Vector3& v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

Vector3& Vector3::operator/=(float s)
{
    x /= s;
    y /= s;
    z /= s;
    return *this;
}

float Vector3::Length() const
{
    return static_cast<float>(std::sqrt(static_cast<double>(LengthSquared())));
}

Vector3& Vector3::Normalize()
{
    float length = Length();
    // A zero or NaN length fails this test, so the vector stays unscaled.
    if (length > 0)
        *this /= length;
    return *this;
}

Vector3 TriangleNormal(const Vector3& p0, const Vector3& p1, const Vector3& p2)
{
    return (p1 - p0).Cross(p2 - p0).Normalize();
}
