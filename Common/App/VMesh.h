#pragma once
#include "App/MeshFace.h"
#include "App/MeshVertex.h"
#include "Util/BoundingBox.h"
#include "Util/GlobalAllocator.h"

#include <cstdint>
#include <vector>

struct ImageSection;

// An indexed triangle mesh: vertices, faces naming three of them each, and a
// bounding box. Editing the vertex list keeps the faces' indices pointing at
// the same vertices. The quad and triangle helpers add through the virtual
// AddVertex and AddFace, so a derived mesh sees everything they add.
class VMesh
{
public:
    VMesh() = default;
    virtual ~VMesh() = default;

    // Index of the new vertex.
    virtual uint32_t AddVertex(const Vector3& position);
    uint32_t AddVertex(float x, float y, float z);
    // Keeps the record's word.
    uint32_t AddVertex(const MeshVertex& vertex);
    // Before vertex index; face indices at or above it go up by one. Marked
    // corners keep their mark. Out of range: nothing happens.
    void InsertVertex(uint32_t index, float x, float y, float z);
    void InsertVertex(uint32_t index, const MeshVertex& vertex);
    void InsertVertex(uint32_t index, const Vector3& position);
    // Appends vertices at the position until index exists, then moves vertex
    // index there (its word stays).
    MeshVertex& SetVertex(uint32_t index, float x, float y, float z);
    // Face corners naming the vertex get MeshFace::NoVertex; the faces stay.
    void RemoveVertex(uint32_t index);
    uint32_t GetVertexCount() const { return uint32_t(m_vertices.size()); }
    // Out of range: a shared default vertex.
    MeshVertex& Vertex(uint32_t index);
    const MeshVertex& Vertex(uint32_t index) const;

    // Index of the new face; corners naming no vertex are logged.
    virtual uint32_t AddFace(const MeshFace& face);
    void InsertFace(uint32_t index, const MeshFace& face);
    // The face at this address, as handed out by Face.
    void RemoveFace(const MeshFace* face);
    void ClearFaces();
    uint32_t GetFaceCount() const { return uint32_t(m_faces.size()); }
    // Out of range: an error and a shared default face.
    MeshFace& Face(uint32_t index);
    const MeshFace& Face(uint32_t index) const;

    // All three normals become the unit normal of the corners, negated with flip.
    void ComputeFaceNormal(MeshFace& face, bool flip);
    void ComputeNormals();
    void ComputeBoundingBox();
    const BoundingBox& GetBoundingBox() const { return m_box; }

    // The front-facing face crossed nearest to p by the line through p and q
    // (or the segment from p to q); the first at equal distance wins.
    bool NearestHitLine(const Vector3& p, const Vector3& q, Vector3& hit, Vector3* normal) const;
    bool NearestHitSegment(const Vector3& p, const Vector3& q, Vector3& hit, Vector3* normal) const;

    // Faces (i, i + 1, i + 2) and (i + 2, i + 1, i + 3); each returns i, the
    // index of its first new vertex.
    uint32_t AddQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3);
    // The section's corners top left, top right, bottom left, bottom right
    // go to the points in that order.
    uint32_t AddQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                     const ImageSection& section);
    uint32_t AddQuad(const Vector3& p0, float tu0, float tv0, const Vector3& p1, float tu1, float tv1,
                     const Vector3& p2, float tu2, float tv2, const Vector3& p3, float tu3, float tv3);
    uint32_t AddTriangle(const Vector3& p0, float tu0, float tv0, const Vector3& p1, float tu1, float tv1,
                         const Vector3& p2, float tu2, float tv2);
    // Corner n takes section corner kn (0 to 3 in the order above).
    uint32_t AddTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2, const ImageSection& section,
                         int k0, int k1, int k2);

private:
    template <typename Test>
    bool NearestHit(const Vector3& p, const Vector3& q, Vector3& hit, Vector3* normal, Test test) const;
    void CheckFace(const MeshFace& face) const;
    bool HasVertices(const MeshFace& face) const;

    std::vector<MeshVertex, GlobalAllocator<MeshVertex>> m_vertices;
    std::vector<MeshFace, GlobalAllocator<MeshFace>> m_faces;
    BoundingBox m_box;
};
