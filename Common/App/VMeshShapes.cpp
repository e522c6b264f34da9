/*
 * Builds quads and triangles on the mesh by appending new vertices and one or two faces,
 * optionally with texture coordinates per face corner. Every vertex and face goes through the
 * virtual AddVertex and AddFace, so derived meshes see them. Texture coordinates are stored on the
 * faces, not the vertices. Overloads taking an image section read its four corner UVs and pass
 * them to the coordinate versions.
 */
#include "App/VMesh.h"

#include "App/ImageSection.h"

namespace
{
MeshFace Textured(uint32_t a, uint32_t b, uint32_t c, const Vector2& t0, const Vector2& t1, const Vector2& t2)
{
    // Coordinates are stored per face corner, so a vertex shared by two faces can carry different
    // coordinates in each.
    MeshFace face(a, b, c);
    const Vector2* corners[3] = {&t0, &t1, &t2};
    for (int n = 0; n < 3; ++n)
    {
        face.tu[n] = corners[n]->x;
        face.tv[n] = corners[n]->y;
    }
    return face;
}

void SectionCorners(const ImageSection& section, Vector2 (&corners)[4])
{
    section.GetCornerUVs(corners[0], corners[1], corners[2], corners[3]);
}
}

// The points are copied first: a caller may pass vertices of this mesh,
// whose storage moves as it grows.
uint32_t VMesh::AddQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3)
{
    const Vector3 points[4] = {p0, p1, p2, p3};
    uint32_t first = AddVertex(points[0]);
    for (int n = 1; n < 4; ++n)
        AddVertex(points[n]);
    // The face corners assume AddVertex returns consecutive indices from first. For points top
    // left, top right, bottom left and bottom right, both triangles share the edge first + 1 to
    // first + 2 and wind the same way.
    AddFace(MeshFace(first, first + 1, first + 2));
    AddFace(MeshFace(first + 2, first + 1, first + 3));
    return first;
}

uint32_t VMesh::AddQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                        const ImageSection& section)
{
    Vector2 c[4];
    SectionCorners(section, c);
    return AddQuad(p0, c[0].x, c[0].y, p1, c[1].x, c[1].y, p2, c[2].x, c[2].y, p3, c[3].x, c[3].y);
}

uint32_t VMesh::AddQuad(const Vector3& p0, float tu0, float tv0, const Vector3& p1, float tu1, float tv1,
                        const Vector3& p2, float tu2, float tv2, const Vector3& p3, float tu3, float tv3)
{
    const Vector3 points[4] = {p0, p1, p2, p3};
    const Vector2 t0(tu0, tv0), t1(tu1, tv1), t2(tu2, tv2), t3(tu3, tv3);
    uint32_t first = AddVertex(points[0]);
    for (int n = 1; n < 4; ++n)
        AddVertex(points[n]);
    AddFace(Textured(first, first + 1, first + 2, t0, t1, t2));
    // The second face lists coordinates in its own corner order, t2, t1, t3 for vertices first +
    // 2, first + 1, first + 3.
    AddFace(Textured(first + 2, first + 1, first + 3, t2, t1, t3));
    return first;
}

uint32_t VMesh::AddTriangle(const Vector3& p0, float tu0, float tv0, const Vector3& p1, float tu1, float tv1,
                            const Vector3& p2, float tu2, float tv2)
{
    const Vector3 points[3] = {p0, p1, p2};
    uint32_t first = AddVertex(points[0]);
    AddVertex(points[1]);
    AddVertex(points[2]);
    AddFace(Textured(first, first + 1, first + 2, Vector2(tu0, tv0), Vector2(tu1, tv1), Vector2(tu2, tv2)));
    return first;
}

uint32_t VMesh::AddTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2, const ImageSection& section,
                            int k0, int k1, int k2)
{
    Vector2 c[4];
    SectionCorners(section, c);
    // k & 3 keeps any k among the four corners: 5 picks corner 1 and -1 picks corner 3.
    auto corner = [&c](int k) { return c[k & 3]; };
    Vector2 t0 = corner(k0), t1 = corner(k1), t2 = corner(k2);
    return AddTriangle(p0, t0.x, t0.y, p1, t1.x, t1.y, p2, t2.x, t2.y);
}
