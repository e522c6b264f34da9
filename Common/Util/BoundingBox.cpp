/*
 * Keeps an axis-aligned box as min and max corners, built point by point with Extend from the
 * inverted state Clear sets, or set directly, then moved or grown in place. TransformCorners
 * stores the eight corners passed through a matrix without touching min and max; Extend of another
 * box then uses those corners, so a transformed box contributes its transformed extent. The ray
 * and segment tests work on min and max only.
 */
#include "Util/BoundingBox.h"

#include <limits>

namespace
{
constexpr float Largest = std::numeric_limits<float>::max();
}

void BoundingBox::Clear()
{
    m_cornersValid = false;
    m_min = Vector3(Largest, Largest, Largest);
    m_max = Vector3(-Largest, -Largest, -Largest);
}

void BoundingBox::Extend(const Vector3& point)
{
    for (int i = 0; i < 3; ++i)
    {
        // Two separate tests rather than else, so the first point after Clear sets both min and
        // max.
        if (m_min[i] > point[i])
            m_min[i] = point[i];
        if (m_max[i] < point[i])
            m_max[i] = point[i];
    }
}

void BoundingBox::Extend(const BoundingBox& box)
{
    // A box with transformed corners contributes all eight, otherwise only its min and max.
    if (box.m_cornersValid)
    {
        for (const Vector3& corner : box.m_corners)
            Extend(corner);
        return;
    }
    Extend(box.m_min);
    Extend(box.m_max);
}

void BoundingBox::Set(float x, float y, float z, float width, float height, float depth)
{
    m_min = Vector3(x, y, z);
    // Example: Set(1,2,3, 4,5,6) gives min (1,2,3) and max (5,7,9); stored corners are left as
    // they were.
    m_max = Vector3(x + width, y + height, z + depth);
}

void BoundingBox::Set(const Vector3& position, const Vector3& size)
{
    Set(position.x, position.y, position.z, size.x, size.y, size.z);
}

void BoundingBox::Translate(const Vector3& v)
{
    m_max += v;
    m_min += v;
}

void BoundingBox::Grow(float width, float height, float depth)
{
    // Example: Grow(2,0,0) moves min.x down by 1 and max.x up by 1.
    Vector3 half = Vector3(width, height, depth) * 0.5f;
    m_min = m_min - half;
    m_max += half;
}

bool BoundingBox::Overlaps(const BoundingBox& other) const
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(other.m_max[i] >= m_min[i] && other.m_min[i] <= m_max[i]))
            return false;
    }
    return true;
}

bool BoundingBox::Contains(const Vector3& point) const
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(m_min[i] <= point[i] && point[i] < m_max[i]))
            return false;
    }
    return true;
}

void BoundingBox::TransformCorners(const Matrix4& matrix)
{
    const Vector3& a = m_min;
    const Vector3& b = m_max;
    // Corners 0-3 take min x and 4-7 max x; within each group y,z run (min,min), (min,max),
    // (max,max), (max,min).
    const Vector3 corners[8] = {{a.x, a.y, a.z}, {a.x, a.y, b.z}, {a.x, b.y, b.z}, {a.x, b.y, a.z},
                                {b.x, a.y, a.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z}};
    for (int i = 0; i < 8; ++i)
        m_corners[i] = matrix.TransformPoint(corners[i]);
    m_cornersValid = true;
}

Vector3 BoundingBox::Corner(int i) const
{
    return i >= 0 && i < 8 ? m_corners[i] : Vector3();
}

bool BoundingBox::IntersectRay(const Vector3& origin, const Vector3& direction, const Vector3& min,
                               const Vector3& max, Vector3& entry, int& entryFace, Vector3& exit, int& exitFace)
{
    entry = Vector3();
    exit = Vector3();
    entryFace = NoFace;
    exitFace = NoFace;
    // The parameter interval starts unbounded and is narrowed to the part inside all three slabs.
    float tNear = -Largest;
    float tFar = Largest;
    int nearFace = NoFace;
    int farFace = NoFace;
    for (int i = 0; i < 3; ++i)
    {
        // A ray parallel to an axis hits only if the origin lies between that axis' min and max,
        // ends included; the axis then leaves the interval and faces unchanged.
        if (direction[i] == 0)
        {
            if (origin[i] < min[i] || origin[i] > max[i])
                return false;
            continue;
        }
        float r = 1.0f / direction[i];
        float t1 = (min[i] - origin[i]) * r;
        float t2 = (max[i] - origin[i]) * r;
        // With a negative direction the max plane comes first, so the ray enters through the max
        // face (2i+2) and leaves through the min face (2i+1), matching the Face values with MinX 1
        // for axis 0.
        if (t2 < t1)
        {
            if (t2 > tNear)
            {
                tNear = t2;
                nearFace = 2 * i + 2;
            }
            if (t1 < tFar)
            {
                tFar = t1;
                farFace = 2 * i + 1;
            }
        }
        else
        {
            if (t1 > tNear)
            {
                tNear = t1;
                nearFace = 2 * i + 1;
            }
            if (t2 < tFar)
            {
                tFar = t2;
                farFace = 2 * i + 2;
            }
        }
        // An empty interval, or a box wholly behind the origin, ends the test; a negative tNear
        // with a non-negative tFar means the origin is inside.
        if (tFar < tNear || tFar < 0)
            return false;
    }
    // Example: origin (-1,0.5,0.5), direction (1,0,0), box 0..1: x gives t1 1 and t2 2, y and z
    // are parallel and inside, so entry (0,0.5,0.5) on MinX and exit (1,0.5,0.5) on MaxX. A zero
    // direction with the origin inside gives the origin twice and NoFace.
    entry = origin + direction * tNear;
    exit = origin + direction * tFar;
    entryFace = nearFace;
    exitFace = farFace;
    return true;
}

bool BoundingBox::IntersectSegment(const Vector3& p0, const Vector3& p1, Vector3& entry, Vector3& exit) const
{
    int entryFace = NoFace;
    int exitFace = NoFace;
    return IntersectSegment(p0, p1, entry, entryFace, exit, exitFace);
}

bool BoundingBox::IntersectSegment(const Vector3& p0, const Vector3& p1, Vector3& entry, int& entryFace,
                                   Vector3& exit, int& exitFace) const
{
    // Direction p1-p0 puts p1 at parameter 1; the parameter is not clamped to 0..1.
    return IntersectRay(p0, p1 - p0, m_min, m_max, entry, entryFace, exit, exitFace);
}
