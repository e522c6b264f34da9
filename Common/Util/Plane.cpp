/*
 * Builds a plane from three points and intersects it with a line, both in the form normal·p + d =
 * 0.
 */
#include "Util/Plane.h"

Plane Plane::FromPoints(const Vector3& a, const Vector3& b, const Vector3& c)
{
    Plane plane;
    plane.normal = TriangleNormal(a, b, c);
    plane.d = -plane.normal.Dot(a);
    return plane;
}

bool Plane::IntersectLine(const Vector3& p, const Vector3& q, Vector3& point) const
{
    Vector3 direction = q - p;
    float denominator = normal.Dot(direction);
    if (denominator == 0)
        return false;
    // t solves normal·(p + t·direction) + d = 0, so t is 0 at p and 1 at q, and it can fall
    // outside 0 to 1.
    float t = -(normal.Dot(p) + d) / denominator;
    point = p + direction * t;
    return true;
}
