/*
 * One-sided line tests against triangles and quads in 3D, plus point-to-line distances.
 * ForTriangle builds a TriangleTest from the face plane and three edge planes. Meet finds the
 * crossing with the face plane and Inside checks it against each edge plane. The callers differ
 * only in which crossing parameters they accept.
 */
#include "Util/Geometry3D.h"

#include "Util/Plane.h"

#include <initializer_list>

namespace
{
// A triangle's plane and the three planes through its edges, facing inward.
struct TriangleTest
{
    Plane plane;
    Plane edges[3];
    Vector3 n;

    // Where the line meets the plane, when it starts in front; t along p-q.
    bool Meet(const Vector3& p, const Vector3& q, Vector3& hit, float& t) const
    {
        // A start behind the face plane, at negative distance, misses; this makes every test
        // one-sided.
        if (!plane.IntersectLine(p, q, hit) || plane.Distance(p) < 0)
            return false;
        // The fraction along p to q at which p's distance from the plane falls to zero: 0 at p and
        // 1 at q.
        t = -plane.Distance(p) / plane.normal.Dot(q - p);
        return true;
    }

    bool Inside(const Vector3& hit) const
    {
        for (const Plane& edge : edges)
        {
            // Zero distance passes, so hits on an edge or corner count as inside.
            if (edge.Distance(hit) < 0)
                return false;
        }
        return true;
    }
};

// The edge planes through a-b, b-c and c-a, each also through the point one
// n away from its first corner.
TriangleTest ForTriangle(const Vector3& a, const Vector3& b, const Vector3& c)
{
    // n is the negated (b - a) x (c - a).
    Vector3 n = (a - b).Cross(c - a);
    return {Plane::FromPoints(a, b, c),
            {Plane::FromPoints(a, b, a + n), Plane::FromPoints(b, c, b + n), Plane::FromPoints(c, a, c + n)},
            n};
}
}

bool IntersectSegmentTriangle(const Vector3& p, const Vector3& q, const Vector3& a, const Vector3& b,
                              const Vector3& c, Vector3& hit)
{
    TriangleTest test = ForTriangle(a, b, c);
    float t = 0;
    if (!test.Meet(p, q, hit, t) || !(t >= 0 && t < 1))
        return false;
    return test.Inside(hit);
}

bool IntersectLineTriangle(const Vector3& p, const Vector3& q, const Vector3& a, const Vector3& b, const Vector3& c,
                           Vector3& hit)
{
    TriangleTest test = ForTriangle(a, b, c);
    float t = 0;
    // t is not checked, so the hit may lie before p or beyond q.
    return test.Meet(p, q, hit, t) && test.Inside(hit);
}

bool IntersectLineQuad(const Vector3& p, const Vector3& q, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                       const Vector3& p3, Vector3& hit, Vector3* normal)
{
    const TriangleTest first = ForTriangle(p0, p1, p2);
    // The second triangle is (p2, p1, p3) with its own n. The first triangle is tried first, so it
    // wins on the shared edge p1-p2.
    const Vector3 nb = (p2 - p3).Cross(p3 - p1);
    const TriangleTest second{
        Plane::FromPoints(p2, p1, p3),
        {Plane::FromPoints(p1, p3, p1 + nb), Plane::FromPoints(p3, p2, p3 + nb), Plane::FromPoints(p2, p1, p2 + nb)},
        nb};
    for (const TriangleTest* test : {&first, &second})
    {
        float t = 0;
        if (test->Meet(p, q, hit, t) && test->Inside(hit))
        {
            // Negating n gives the (b - a) x (c - a) direction of the triangle hit, its front
            // side.
            if (normal)
                *normal = -test->n.Normalized();
            return true;
        }
    }
    return false;
}

float DistanceToLine3(const Vector3& p, const Vector3& a, const Vector3& b)
{
    Vector3 foot;
    ClosestPointOnLine3(p, a, b, foot);
    return (p - foot).Length();
}

bool ClosestPointOnLine3(const Vector3& p, const Vector3& a, const Vector3& b, Vector3& out)
{
    out = a + (b - a) * LineParameter3(p, a, b);
    return true;
}

float LineParameter3(const Vector3& p, const Vector3& a, const Vector3& b)
{
    Vector3 d = b - a;
    return (p - a).Dot(d) / d.Dot(d);
}
