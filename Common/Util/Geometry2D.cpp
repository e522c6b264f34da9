/*
 * Overlap, intersection and distance tests on 2D points, segments, circles, boxes and convex
 * polygons. The polygon test projects both polygons onto each edge normal through Project and
 * EdgeSeparates. The circle and segment tests reduce to distances, and most of them share
 * LineParameter, the foot t of a point on a + (b - a)·t. SweepCircleSegment solves a quadratic
 * through SolveQuadratic. No function keeps state between calls.
 */
#include "Util/Geometry2D.h"

#include "Util/GeometryMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Minimum and maximum of the vertices projected onto the axis.
void Project(const std::vector<Vector2>& polygon, const Vector2& position, const Vector2& axis, float& low,
             float& high)
{
    low = std::numeric_limits<float>::max();
    high = -std::numeric_limits<float>::max();
    for (const Vector2& vertex : polygon)
    {
        float value = vertex.Dot(axis);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // Vertices are relative to the polygon's position, so adding its projection once moves both
    // ends the same way.
    float offset = position.Dot(axis);
    low += offset;
    high += offset;
}

// True when an edge normal of the polygon separates the two.
bool EdgeSeparates(const std::vector<Vector2>& edges, const std::vector<Vector2>& a, const Vector2& positionA,
                   const std::vector<Vector2>& b, const Vector2& positionB)
{
    for (size_t i = 0; i < edges.size(); ++i)
    {
        const Vector2& current = edges[i];
        const Vector2& previous = edges[i == 0 ? edges.size() - 1 : i - 1];
        // The edge from previous to current turned a quarter: an edge from (0, 0) to (2, 0) gives
        // (0, 2), normalized to (0, 1).
        Vector2 axis(previous.y - current.y, current.x - previous.x);
        float length = axis.Length();
        // A repeated vertex makes a zero edge with no direction, so it is skipped rather than
        // divided by.
        if (length == 0)
            continue;
        axis /= length;
        float lowA, highA, lowB, highB;
        Project(a, positionA, axis, lowA, highA);
        Project(b, positionB, axis, lowB, highB);
        // Strict comparisons: ranges that only touch, such as highA = lowB = 3, do not separate.
        if (lowB > highA || highB < lowA)
            return true;
    }
    return false;
}
}

bool PolygonsOverlap(const std::vector<Vector2>& a, const Vector2& positionA, const std::vector<Vector2>& b,
                     const Vector2& positionB)
{
    if (a.empty() || b.empty())
        return false;
    // The first argument only chooses whose edges give the axes; a and b are always projected in
    // their own places.
    return !EdgeSeparates(a, a, positionA, b, positionB) && !EdgeSeparates(b, a, positionA, b, positionB);
}

bool CirclesOverlap(const Vector2& centre1, float radius1, const Vector2& centre2, float radius2)
{
    return centre1.Distance(centre2) < radius1 + radius2;
}

bool CircleBoxOverlap(const Vector2& centre, float radius, const Vector2& boxMin, const Vector2& boxMax)
{
    // The squared distance from the centre to the nearest box point, built axis by axis. Example:
    // centre (5, 0), radius 2, box (0, -1) to (3, 1) gives 2² = 4, which is not below 4.
    float squared = 0;
    auto add = [&squared](float c, float low, float high) {
        if (c < low)
            squared += (c - low) * (c - low);
        else if (c > high)
            squared += (c - high) * (c - high);
    };
    add(centre.x, boxMin.x, boxMax.x);
    add(centre.y, boxMin.y, boxMax.y);
    return squared < radius * radius;
}

bool CircleTriangleOverlap(const Vector2& centre, float radius, const Vector2& a, const Vector2& b,
                           const Vector2& c)
{
    // The inside test covers a circle lying wholly within the triangle, where no edge reaches it.
    return PointInTriangle(centre, a, b, c) || SegmentCircleOverlap(a, b, centre, radius) ||
           SegmentCircleOverlap(b, c, centre, radius) || SegmentCircleOverlap(c, a, centre, radius);
}

bool SegmentCircleOverlap(const Vector2& a, const Vector2& b, const Vector2& centre, float radius)
{
    if (a == b)
        return radius >= a.Distance(centre);
    float t = LineParameter(centre, a, b);
    if (t < 0 || t > 1)
        return radius >= a.Distance(centre) || radius >= b.Distance(centre);
    return (a + (b - a) * t).Distance(centre) <= radius;
}

bool PointInTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c)
{
    // Each s is a cross product giving p's side of one edge, and one shared nonzero sign means
    // inside for either winding. Example: a (0, 0), b (1, 0), c (0, 1), p (0.2, 0.2) give 0.2, 0.6
    // and 0.2.
    float s1 = (p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y);
    float s2 = (p.y - b.y) * (c.x - b.x) - (p.x - b.x) * (c.y - b.y);
    float s3 = (p.y - c.y) * (a.x - c.x) - (p.x - c.x) * (a.y - c.y);
    return s1 * s2 > 0 && s2 * s3 > 0;
}

bool PointOnSegment(const Vector2& p, const Vector2& s1, const Vector2& s2)
{
    if (s1.x == s2.x)
        return std::min(s1.y, s2.y) <= p.y && p.y <= std::max(s1.y, s2.y);
    return std::min(s1.x, s2.x) <= p.x && p.x <= std::max(s1.x, s2.x);
}

int IntersectLineCircle(const Vector2& a, const Vector2& b, const Vector2& centre, float radius, Vector2& out1,
                        Vector2& out2)
{
    const Vector2& c = centre;
    // Putting a + (b - a)·u into the circle equation gives qa·u² + qb·u + qc = 0; qc is the
    // squared distance from a to the centre minus radius².
    float qa = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    float qb = 2 * ((b.x - a.x) * (a.x - c.x) + (b.y - a.y) * (a.y - c.y));
    float qc = c.x * c.x + c.y * c.y + a.x * a.x + a.y * a.y - 2 * (c.x * a.x + c.y * a.y) - radius * radius;
    float discriminant = qb * qb - 4 * qa * qc;
    if (discriminant < 0)
        return 0;
    if (discriminant == 0)
    {
        out1 = a + (b - a) * (-qb / (2 * qa));
        return 1;
    }
    float root = static_cast<float>(std::sqrt(static_cast<double>(discriminant)));
    // With qa positive, out1 takes the larger u. Both points may lie outside a to b, since the
    // line is unbounded.
    out1 = a + (b - a) * ((-qb + root) / (2 * qa));
    out2 = a + (b - a) * ((-qb - root) / (2 * qa));
    return 2;
}

int IntersectSegments(const Vector2& a1, const Vector2& a2, const Vector2& b1, const Vector2& b2, Vector2* out1,
                      Vector2* out2)
{
    Vector2 d1 = a2 - a1;
    Vector2 d2 = b2 - b1;
    Vector2 w = a1 - b1;
    // s runs along a and t along b; they come from a1 + d1·s = b1 + d2·t, crossed with d2 and with
    // d1.
    float denominator = d1.Cross(d2);
    if (std::fabs(denominator) >= 0.000001f)
    {
        float s = d2.Cross(w) / denominator;
        float t = d1.Cross(w) / denominator;
        if (s < 0 || s > 1 || t < 0 || t > 1)
            return 0;
        if (out1)
            *out1 = a1 + d1 * s;
        return 1;
    }
    if (d1.Cross(w) != 0 || d2.Cross(w) != 0)
        return 0;
    float lengthA = d1.Dot(d1);
    float lengthB = d2.Dot(d2);
    auto single = [out1](bool found, const Vector2& point) {
        if (found && out1)
            *out1 = point;
        return found ? 1 : 0;
    };
    if (lengthA == 0 && lengthB == 0)
        return single(a1 == b1, a1);
    if (lengthA == 0)
        return single(PointOnSegment(a1, b1, b2), a1);
    if (lengthB == 0)
        return single(PointOnSegment(b1, a1, a2), b1);

    Vector2 fromB1 = a1 - b1;
    Vector2 toA2 = a2 - b1;
    // Collinear case: a's ends become parameters on b, ordered and clipped to [0, 1]. Example: a
    // (0,0)-(2,0) and b (1,0)-(3,0) give -0.5 and 0.5, clipped to 0 and 0.5, so (1,0), (2,0) and
    // 2.
    float t0 = d2.x != 0 ? fromB1.x / d2.x : fromB1.y / d2.y;
    float t1 = d2.x != 0 ? toA2.x / d2.x : toA2.y / d2.y;
    if (t0 > t1)
        std::swap(t0, t1);
    if (t0 > 1 || t1 < 0)
        return 0;
    t0 = std::max(t0, 0.0f);
    t1 = std::min(t1, 1.0f);
    if (out1)
        *out1 = b1 + d2 * t0;
    if (t0 == t1)
        return 1;
    if (out2)
        *out2 = b1 + d2 * t1;
    return 2;
}

bool SweepCircleSegment(const Vector2& centre, float radius, const Vector2& velocity, const Vector2& s1,
                        const Vector2& s2, float limit, float& time, Vector2& contact)
{
    // Quadratic in t for the moving centre, centre + velocity·t, being radius away from the
    // infinite line through s1 and s2, with all terms scaled by ee. The smaller root is the first
    // touch.
    Vector2 e = s2 - s1;
    Vector2 w = s1 - centre;
    float ee = e.Dot(e);
    float ev = e.Dot(velocity);
    float ew = e.Dot(w);
    float qa = ev * ev - velocity.Dot(velocity) * ee;
    float qb = 2 * ee * velocity.Dot(w) - 2 * ev * ew;
    float qc = (radius * radius - w.Dot(w)) * ee + ew * ew;
    float t = 0;
    if (!SolveQuadratic(qa, qb, qc, t) || !(t >= 0 && t < limit))
        return false;
    // g is where the contact falls on s1 + e·g; values outside [0, 1) are off the segment.
    float g = (t * ev - ew) / ee;
    if (!(g >= 0 && g < 1))
        return false;
    time = t;
    contact = s1 + e * g;
    return true;
}

float DistanceToSegment(const Vector2& p, const Vector2& a, const Vector2& b)
{
    if (a == b)
        return p.Distance(a);
    // Clamping sends points beyond an end to that end.
    float t = std::clamp(LineParameter(p, a, b), 0.0f, 1.0f);
    return p.Distance(a + (b - a) * t);
}

float DistanceToLine(const Vector2& p, const Vector2& a, const Vector2& b)
{
    Vector2 d = b - a;
    return std::fabs(d.Cross(p - a)) / d.Length();
}

bool ClosestPointOnLine(const Vector2& p, const Vector2& a, const Vector2& b, Vector2& out)
{
    out = a + (b - a) * LineParameter(p, a, b);
    return true;
}

bool ClosestPointOnSegment(const Vector2& p, const Vector2& a, const Vector2& b, Vector2& out)
{
    float t = LineParameter(p, a, b);
    // Written as a negated range so that a NaN t also returns false.
    if (!(t >= 0 && t <= 1))
        return false;
    out = a + (b - a) * t;
    return true;
}

float LineParameter(const Vector2& p, const Vector2& a, const Vector2& b)
{
    // Example: p (1, 1), a (0, 0), b (2, 0) give (1, 1)·(2, 0) = 2 over 4, so 0.5.
    Vector2 d = b - a;
    return (p - a).Dot(d) / d.Dot(d);
}

Vector2 MirrorPoint(const Vector2& p, const Vector2& a, const Vector2& b)
{
    Vector2 foot;
    ClosestPointOnLine(p, a, b, foot);
    // The foot is the midpoint of p and its image: p (1, 1) over the x-axis gives foot (1, 0) and
    // (1, -1).
    return foot * 2.0f - p;
}

int SideOfLine(const Vector2& p, const Vector2& a, const Vector2& b)
{
    // Cross product of b - a and p - a: a (0, 0), b (1, 0), p (0, 1) give 1, so a point left of a
    // to b in y-up axes gives +1.
    float value = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}
