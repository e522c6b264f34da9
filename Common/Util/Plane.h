#pragma once
#include "Util/Vector3.h"

// A plane: the points p with normal·p + d = 0.
struct Plane
{
    Vector3 normal{0, 0, 1};
    float d = 0;

    // The plane through a, b and c, its normal (b - a) x (c - a) normalised.
    static Plane FromPoints(const Vector3& a, const Vector3& b, const Vector3& c);
    // Signed distance, positive in front (on the side the normal points to).
    float Distance(const Vector3& p) const { return normal.Dot(p) + d; }
    // Where the line through p and q meets the plane; false when parallel.
    bool IntersectLine(const Vector3& p, const Vector3& q, Vector3& point) const;
};
