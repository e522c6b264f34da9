#pragma once
#include "Util/Vector3.h"

// Three-dimensional line and segment tests. The triangle and quad tests are
// one-sided: only a line that starts in front of the surface (on the side of
// its normal (b - a) x (c - a)) can hit it.

// The segment from p to q passes through the triangle; q itself does not count.
bool IntersectSegmentTriangle(const Vector3& p, const Vector3& q, const Vector3& a, const Vector3& b,
                              const Vector3& c, Vector3& hit);
bool IntersectLineTriangle(const Vector3& p, const Vector3& q, const Vector3& a, const Vector3& b, const Vector3& c,
                           Vector3& hit);
// The quad is the triangles (p0, p1, p2) and (p2, p1, p3). The normal, when
// given, receives the plane normal of the triangle hit.
bool IntersectLineQuad(const Vector3& p, const Vector3& q, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                       const Vector3& p3, Vector3& hit, Vector3* normal);

float DistanceToLine3(const Vector3& p, const Vector3& a, const Vector3& b);
bool ClosestPointOnLine3(const Vector3& p, const Vector3& a, const Vector3& b, Vector3& out);
float LineParameter3(const Vector3& p, const Vector3& a, const Vector3& b);
