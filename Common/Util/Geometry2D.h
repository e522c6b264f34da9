#pragma once
#include "Util/Vector2.h"

#include <vector>

// Two-dimensional overlap, intersection and distance tests on floats.
// Degenerate input (a zero-length segment or edge) gives some result but
// never fails.

// Separating-axis test, exact for convex polygons; each vertex is taken
// relative to its polygon's position. Touching projections do not separate.
bool PolygonsOverlap(const std::vector<Vector2>& a, const Vector2& positionA, const std::vector<Vector2>& b,
                     const Vector2& positionB);
// Strict: touching circles do not overlap.
bool CirclesOverlap(const Vector2& centre1, float radius1, const Vector2& centre2, float radius2);
bool CircleBoxOverlap(const Vector2& centre, float radius, const Vector2& boxMin, const Vector2& boxMax);
bool CircleTriangleOverlap(const Vector2& centre, float radius, const Vector2& a, const Vector2& b,
                           const Vector2& c);
// Inclusive: a segment touching the circle overlaps it.
bool SegmentCircleOverlap(const Vector2& a, const Vector2& b, const Vector2& centre, float radius);
// Strictly inside: edges and corners are outside.
bool PointInTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c);
// For a point on the line through s1 and s2: whether it lies between them.
bool PointOnSegment(const Vector2& p, const Vector2& s1, const Vector2& s2);

// Points where the line through a and b meets the circle: 0, 1 or 2.
int IntersectLineCircle(const Vector2& a, const Vector2& b, const Vector2& centre, float radius, Vector2& out1,
                        Vector2& out2);
// The common point (1), or the ends of the common piece of two collinear
// segments (1 or 2), or none (0). Null outputs are skipped.
int IntersectSegments(const Vector2& a1, const Vector2& a2, const Vector2& b1, const Vector2& b2, Vector2* out1,
                      Vector2* out2);
// The circle moving by velocity per unit time touches the segment at a time
// in [0, limit): that time and the contact point.
bool SweepCircleSegment(const Vector2& centre, float radius, const Vector2& velocity, const Vector2& s1,
                        const Vector2& s2, float limit, float& time, Vector2& contact);

float DistanceToSegment(const Vector2& p, const Vector2& a, const Vector2& b);
float DistanceToLine(const Vector2& p, const Vector2& a, const Vector2& b);
bool ClosestPointOnLine(const Vector2& p, const Vector2& a, const Vector2& b, Vector2& out);
// False, leaving out unchanged, when the foot lies outside the segment.
bool ClosestPointOnSegment(const Vector2& p, const Vector2& a, const Vector2& b, Vector2& out);
// The parameter t of the foot of p on a + (b - a)·t.
float LineParameter(const Vector2& p, const Vector2& a, const Vector2& b);
Vector2 MirrorPoint(const Vector2& p, const Vector2& a, const Vector2& b);
// +1, -1 or 0: the side of the line through a and b on which p lies.
int SideOfLine(const Vector2& p, const Vector2& a, const Vector2& b);
