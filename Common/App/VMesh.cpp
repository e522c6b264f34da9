/*
 * Implements the mesh's editing, lookup, normal, bounding-box and hit operations over two vectors,
 * vertices and faces, where each face names three vertices by index. Inserting and removing
 * vertices rewrites those indices so faces keep their vertices, and removed vertices leave corners
 * marked MeshFace::NoVertex. Out-of-range lookups return a static fallback object instead of
 * failing. Normals and hits read positions only through faces whose corners all lie inside the
 * vertex list.
 */
#include "App/VMesh.h"

#include "Util/DebugLog.h"
#include "Util/Geometry3D.h"

#include <algorithm>

uint32_t VMesh::AddVertex(const Vector3& position)
{
    m_vertices.push_back(MeshVertex(position));
    return GetVertexCount() - 1;
}

uint32_t VMesh::AddVertex(float x, float y, float z)
{
    // Goes through the virtual overload, so a derived mesh sees vertices added this way.
    return AddVertex(Vector3(x, y, z));
}

uint32_t VMesh::AddVertex(const MeshVertex& vertex)
{
    m_vertices.push_back(vertex);
    return GetVertexCount() - 1;
}

void VMesh::InsertVertex(uint32_t index, float x, float y, float z)
{
    InsertVertex(index, MeshVertex(x, y, z));
}

void VMesh::InsertVertex(uint32_t index, const Vector3& position)
{
    InsertVertex(index, MeshVertex(position));
}

void VMesh::InsertVertex(uint32_t index, const MeshVertex& vertex)
{
    // The index must name an existing vertex; inserting at the current count is refused, so
    // appending needs AddVertex.
    if (index >= m_vertices.size())
        return;
    m_vertices.insert(m_vertices.begin() + index, vertex);
    // Corners at or above the insertion point move up by one: inserting at 2 turns face (1, 2, 3)
    // into (1, 3, 4). The NoVertex mark is left unchanged.
    for (MeshFace& face : m_faces)
        for (uint32_t& corner : face.vertices)
            if (corner >= index && corner != MeshFace::NoVertex)
                ++corner;
}

MeshVertex& VMesh::SetVertex(uint32_t index, float x, float y, float z)
{
    // NoVertex is refused because the loop below would try to grow the list up to it; the index is
    // logged and passed to Vertex instead.
    if (index == MeshFace::NoVertex)
    {
        DebugLog("VMesh::SetVertex Vertex Index %u is no vertex", unsigned(index));
        return Vertex(index);
    }
    // Gap vertices all take the new position. SetVertex(5, ...) on a three-vertex mesh appends
    // vertices 3, 4 and 5 at (x, y, z).
    while (m_vertices.size() <= index)
        m_vertices.push_back(MeshVertex(x, y, z));
    // Only the position is replaced; the rest of an existing vertex's record stays.
    m_vertices[index].position = Vector3(x, y, z);
    return m_vertices[index];
}

void VMesh::RemoveVertex(uint32_t index)
{
    if (index >= m_vertices.size())
        return;
    m_vertices.erase(m_vertices.begin() + index);
    // Corners on the removed vertex become NoVertex and corners above it drop by one: removing 2
    // turns (1, 2, 3) into (1, NoVertex, 2).
    for (MeshFace& face : m_faces)
        for (uint32_t& corner : face.vertices)
        {
            if (corner == index)
                corner = MeshFace::NoVertex;
            else if (corner > index && corner != MeshFace::NoVertex)
                --corner;
        }
}

MeshVertex& VMesh::Vertex(uint32_t index)
{
    // This one object serves every mesh. It is reset on each miss, so values written through an
    // earlier out-of-range reference do not carry over.
    static MeshVertex fallback;
    if (index < m_vertices.size())
        return m_vertices[index];
    fallback = MeshVertex();
    return fallback;
}

const MeshVertex& VMesh::Vertex(uint32_t index) const
{
    static const MeshVertex fallback;
    return index < m_vertices.size() ? m_vertices[index] : fallback;
}

void VMesh::CheckFace(const MeshFace& face) const
{
    // This only logs; the face is kept even when its corners are bad.
    for (int n = 0; n < 3; ++n)
        if (face.vertices[n] >= m_vertices.size())
            DebugLog("VMesh::AddFace Vertex Index out of bounds Nr %d - %d > %d", n, int(face.vertices[n]),
                     int(m_vertices.size()));
}

bool VMesh::HasVertices(const MeshFace& face) const
{
    return std::all_of(std::begin(face.vertices), std::end(face.vertices),
                       [this](uint32_t corner) { return corner < m_vertices.size(); });
}

uint32_t VMesh::AddFace(const MeshFace& face)
{
    m_faces.push_back(face);
    CheckFace(face);
    return GetFaceCount() - 1;
}

void VMesh::InsertFace(uint32_t index, const MeshFace& face)
{
    // As with vertices, the index must name an existing face, so InsertFace cannot append.
    if (index >= m_faces.size())
        return;
    m_faces.insert(m_faces.begin() + index, face);
    CheckFace(face);
}

void VMesh::RemoveFace(const MeshFace* face)
{
    // Any address outside the face array, including the shared fallback handed out by Face, is
    // ignored.
    if (face && face >= m_faces.data() && face < m_faces.data() + m_faces.size())
        m_faces.erase(m_faces.begin() + (face - m_faces.data()));
}

void VMesh::ClearFaces()
{
    m_faces.clear();
}

MeshFace& VMesh::Face(uint32_t index)
{
    static MeshFace fallback;
    if (index < m_faces.size())
        return m_faces[index];
    DebugLogError("VMesh::Face: Accessing Face index out of bounds");
    // Reset to (0, 1, 2) on each miss so that earlier writes through the fallback do not persist.
    fallback = MeshFace(0, 1, 2);
    return fallback;
}

const MeshFace& VMesh::Face(uint32_t index) const
{
    static const MeshFace fallback(0, 1, 2);
    if (index < m_faces.size())
        return m_faces[index];
    DebugLogError("VMesh::Face: Accessing Face index out of bounds");
    return fallback;
}

void VMesh::ComputeFaceNormal(MeshFace& face, bool flip)
{
    // A face with a corner out of range keeps its old normals.
    if (!HasVertices(face))
    {
        DebugLog("Vertex Index out of bounds %d,%d,%d > %d", int(face.vertices[0]), int(face.vertices[1]),
                 int(face.vertices[2]), int(m_vertices.size()));
        return;
    }
    const Vector3& p0 = m_vertices[face.vertices[0]].position;
    // The normal follows the winding by cross product: corners (0,0,0), (1,0,0) and (0,1,0) give
    // (0, 0, 1).
    Vector3 n = (m_vertices[face.vertices[1]].position - p0).Cross(m_vertices[face.vertices[2]].position - p0);
    if (flip)
        n = -n;
    n.Normalize();
    // All three corner normals get the same flat face normal.
    for (Vector3& normal : face.normals)
        normal = n;
}

void VMesh::ComputeNormals()
{
    for (MeshFace& face : m_faces)
        ComputeFaceNormal(face, false);
}

void VMesh::ComputeBoundingBox()
{
    // The box is rebuilt from scratch here and is not kept current by the edit methods, so it must
    // be recomputed after vertices change.
    m_box.Clear();
    for (const MeshVertex& vertex : m_vertices)
        m_box.Extend(vertex.position);
}

template <typename Test>
bool VMesh::NearestHit(const Vector3& p, const Vector3& q, Vector3& hit, Vector3* normal, Test test) const
{
    // This is the starting squared distance, so a crossing farther than about 77,460 units from p
    // (squared 6e9) is never reported.
    float best = 6.0e9f;
    bool found = false;
    for (const MeshFace& face : m_faces)
    {
        if (!HasVertices(face))
            continue;
        Vector3 crossing;
        if (!test(p, q, m_vertices[face.vertices[0]].position, m_vertices[face.vertices[1]].position,
                  m_vertices[face.vertices[2]].position, crossing))
            continue;
        // Squared distances compare in the same order as distances without a square root. The
        // strict < keeps the earlier face on a tie.
        float distance = (p - crossing).LengthSquared();
        if (distance < best)
        {
            best = distance;
            hit = crossing;
            found = true;
            // Reports the face's first stored corner normal, not one computed at the crossing.
            if (normal)
                *normal = face.normals[0];
        }
    }
    return found;
}

bool VMesh::NearestHitLine(const Vector3& p, const Vector3& q, Vector3& hit, Vector3* normal) const
{
    return NearestHit(p, q, hit, normal, IntersectLineTriangle);
}

bool VMesh::NearestHitSegment(const Vector3& p, const Vector3& q, Vector3& hit, Vector3* normal) const
{
    return NearestHit(p, q, hit, normal, IntersectSegmentTriangle);
}
