#pragma once
#include "Util/Matrix4.h"
#include "Util/Vector3.h"

// An axis-aligned box with float coordinates. Empty, min is the largest float
// and max the smallest, so that the first Extend makes the box that point.
// It can also carry its eight corners transformed by a matrix; a box with
// valid corners extends another box by those corners.
class BoundingBox
{
public:
    // Faces reported by the ray tests.
    enum Face
    {
        NoFace = 0,
        MinX = 1,
        MaxX = 2,
        MinY = 3,
        MaxY = 4,
        MinZ = 5,
        MaxZ = 6
    };

    BoundingBox() { Clear(); }

    // Empties the box and drops the transformed corners.
    void Clear();
    void Extend(const Vector3& point);
    void Extend(const BoundingBox& box);
    void Set(float x, float y, float z, float width, float height, float depth);
    void Set(const Vector3& position, const Vector3& size);

    Vector3 Min() const { return m_min; }
    Vector3 Max() const { return m_max; }
    Vector3 Size() const { return m_max - m_min; }
    float Width() const { return m_max.x - m_min.x; }
    float Height() const { return m_max.y - m_min.y; }
    float Depth() const { return m_max.z - m_min.z; }
    Vector3 Center() const { return (m_min + m_max) * 0.5f; }

    void Translate(const Vector3& v);
    // Grows by width, height and depth in total, half on each side.
    void Grow(float width, float height, float depth);

    // Touching boxes overlap.
    bool Overlaps(const BoundingBox& other) const;
    // The minimum faces belong to the box, the maximum faces do not.
    bool Contains(const Vector3& point) const;

    // Stores the eight corners passed through the matrix; min and max stay.
    void TransformCorners(const Matrix4& matrix);
    // Corner 0 to 7 as last transformed; the zero vector for any other index.
    Vector3 Corner(int i) const;
    bool CornersValid() const { return m_cornersValid; }

    // Slab test of the ray against the box min-max. On a hit the entry point
    // lies at the largest entering parameter (behind the origin when it is
    // inside) and the exit at the smallest leaving one; without a hit the
    // points are zero and the faces NoFace.
    static bool IntersectRay(const Vector3& origin, const Vector3& direction, const Vector3& min, const Vector3& max,
                             Vector3& entry, int& entryFace, Vector3& exit, int& exitFace);
    // The ray from p0 through p1 against this box; hits beyond p1 count.
    bool IntersectSegment(const Vector3& p0, const Vector3& p1, Vector3& entry, Vector3& exit) const;
    bool IntersectSegment(const Vector3& p0, const Vector3& p1, Vector3& entry, int& entryFace, Vector3& exit,
                          int& exitFace) const;

private:
    Vector3 m_min;
    Vector3 m_max;
    Vector3 m_corners[8];
    bool m_cornersValid = false;
};
