/*
 * Checks the mesh's vertex and face lists: the quad and triangle helpers, which add through the
 * virtual AddVertex and AddFace and take texture coordinates from an image section; the
 * renumbering of face corners as vertices are inserted or removed; the messages and fallback
 * records for bad indices; face normals; and the nearest hit of a line or segment. Reports go to a
 * viewer whose received messages the tests search.
 */
#include "ViewerRecorder.h"

#include "App/ImageSection.h"
#include "App/VMesh.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
using Corners = std::array<uint32_t, 3>;

Corners CornersOf(const MeshFace& face)
{
    return {face.vertices[0], face.vertices[1], face.vertices[2]};
}

void ExpectVector(const Vector3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// Counts what the shape helpers add through the virtual operations.
class CountingMesh : public VMesh
{
public:
    uint32_t AddVertex(const Vector3& position) override
    {
        ++vertices;
        return VMesh::AddVertex(position);
    }
    uint32_t AddFace(const MeshFace& face) override
    {
        ++faces;
        return VMesh::AddFace(face);
    }
    using VMesh::AddVertex;

    int vertices = 0;
    int faces = 0;
};

// The corner mark that removing a vertex leaves in the faces that used it.
const uint32_t No = MeshFace::NoVertex;
}

TEST(VMeshTest, QuadsAndTrianglesGoThroughTheVirtualAdds)
{
    CountingMesh mesh;
    // A quad becomes two faces, {0, 1, 2} and {2, 1, 3}, that share the edge between corners 1 and
    // 2, and AddQuad returns the index of its first vertex.
    EXPECT_EQ(mesh.AddQuad({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}), 0u);
    EXPECT_EQ(mesh.vertices, 4);
    EXPECT_EQ(mesh.faces, 2);
    ASSERT_EQ(mesh.GetFaceCount(), 2u);
    EXPECT_EQ(CornersOf(mesh.Face(0)), (Corners{0, 1, 2}));
    EXPECT_EQ(CornersOf(mesh.Face(1)), (Corners{2, 1, 3}));
    // Without a section, corner 3 gets texture coordinates (1, 1).
    EXPECT_FLOAT_EQ(mesh.Face(1).tu[2], 1.0f);
    EXPECT_FLOAT_EQ(mesh.Face(1).tv[2], 1.0f);
    EXPECT_EQ(mesh.Face(1).further[5], No);
    ExpectVector(mesh.Vertex(3).position, 1, 1, 0);

    // In vertex order the corners take (left, top), (right, top), (left, bottom) and (right,
    // bottom) of the section, which the checks on both faces follow.
    ImageSection section;
    section.left = 0.25f;
    section.right = 0.75f;
    section.top = 0.125f;
    section.bottom = 0.5f;
    EXPECT_EQ(mesh.AddQuad({0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}, section), 4u);
    const MeshFace& first = mesh.Face(2);
    const MeshFace& second = mesh.Face(3);
    EXPECT_EQ(CornersOf(second), (Corners{6, 5, 7}));
    EXPECT_FLOAT_EQ(first.tu[0], 0.25f);
    EXPECT_FLOAT_EQ(first.tv[0], 0.125f);
    EXPECT_FLOAT_EQ(first.tu[1], 0.75f);
    EXPECT_FLOAT_EQ(first.tv[2], 0.5f);
    EXPECT_FLOAT_EQ(second.tu[0], 0.25f);
    EXPECT_FLOAT_EQ(second.tv[0], 0.5f);
    EXPECT_FLOAT_EQ(second.tu[2], 0.75f);
    EXPECT_FLOAT_EQ(second.tv[2], 0.5f);

    // The last three numbers pick a section corner for each vertex: 3 is (right, bottom), 0 is
    // (left, top) and 1 is (right, top).
    EXPECT_EQ(mesh.AddTriangle({0, 0, 2}, {1, 0, 2}, {0, 1, 2}, section, 3, 0, 1), 8u);
    const MeshFace& triangle = mesh.Face(4);
    EXPECT_EQ(CornersOf(triangle), (Corners{8, 9, 10}));
    EXPECT_FLOAT_EQ(triangle.tu[0], 0.75f);
    EXPECT_FLOAT_EQ(triangle.tv[0], 0.5f);
    EXPECT_FLOAT_EQ(triangle.tu[1], 0.25f);
    EXPECT_FLOAT_EQ(triangle.tv[2], 0.125f);
    // This form gives each vertex its own u and v.
    EXPECT_EQ(mesh.AddTriangle({0, 0, 3}, 0.5f, 0.25f, {1, 0, 3}, 1, 0, {0, 1, 3}, 0, 1), 11u);
    EXPECT_FLOAT_EQ(mesh.Face(5).tv[0], 0.25f);
    // That is 4 + 4 + 3 + 3 vertices and 2 + 2 + 1 + 1 faces, all counted by the overrides.
    EXPECT_EQ(mesh.vertices, 14);
    EXPECT_EQ(mesh.faces, 6);

    // Positions that are the mesh's own vertices survive the list growing.
    VMesh own;
    own.AddVertex(5, 6, 7);
    own.AddQuad(own.Vertex(0).position, own.Vertex(0).position, own.Vertex(0).position, own.Vertex(0).position);
    for (uint32_t i = 1; i < 5; ++i)
        ExpectVector(own.Vertex(i).position, 5, 6, 7);

    mesh.ComputeBoundingBox();
    ExpectVector(mesh.GetBoundingBox().Min(), 0, 0, 0);
    // The maximum z of 3 comes from the last triangle.
    ExpectVector(mesh.GetBoundingBox().Max(), 1, 1, 3);
}

TEST(VMeshTest, VertexEditsKeepTheFacesOnTheirVertices)
{
    VMesh mesh;
    for (int i = 0; i < 3; ++i)
        mesh.AddVertex(float(i), 0, 0);
    mesh.AddFace(MeshFace(0, 1, 2));
    struct Case
    {
        const char* what;
        void (*edit)(VMesh&);
        Corners corners;
        uint32_t vertices;
    };
    // The cases run in order on one mesh, each from the previous result: an insert shifts later
    // corners up, a removal marks the removed vertex's corners No and shifts later ones down, and
    // an insert or removal at or past the vertex count, like SetVertex with No, changes nothing.
    const Case cases[] = {
        {"insert at 0", [](VMesh& m) { m.InsertVertex(0, 9, 9, 9); }, {1, 2, 3}, 4},
        {"remove 1", [](VMesh& m) { m.RemoveVertex(1); }, {No, 1, 2}, 3},
        {"insert keeps the mark", [](VMesh& m) { m.InsertVertex(0, Vector3(8, 8, 8)); }, {No, 2, 3}, 4},
        {"insert past the end", [](VMesh& m) { m.InsertVertex(4, MeshVertex(1, 1, 1)); }, {No, 2, 3}, 4},
        {"remove past the end", [](VMesh& m) { m.RemoveVertex(4); }, {No, 2, 3}, 4},
        {"remove 3", [](VMesh& m) { m.RemoveVertex(3); }, {No, 2, No}, 3},
        {"set 0xFFFFFFFF", [](VMesh& m) { m.SetVertex(No, 1, 2, 3); }, {No, 2, No}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.edit(mesh);
        EXPECT_EQ(CornersOf(mesh.Face(0)), c.corners);
        EXPECT_EQ(mesh.GetVertexCount(), c.vertices);
    }
    // Trace by x: [0, 1, 2] becomes [9, 0, 1, 2], then [9, 1, 2], then [8, 9, 1, 2] and finally
    // [8, 9, 1], so vertex 2 is the old vertex at (1, 0, 0).
    ExpectVector(mesh.Vertex(0).position, 8, 8, 8);
    ExpectVector(mesh.Vertex(2).position, 1, 0, 0);

    VMesh grown;
    MeshVertex record(1, 1, 1);
    record.word = 77;
    // Adding a whole record keeps its word as well as its position.
    grown.AddVertex(record);
    EXPECT_EQ(grown.Vertex(0).word, 77u);
    // Setting past the end grows the list up to index 5, gives the new vertices 1 to 4 the same
    // position and returns the one at 5.
    MeshVertex& set = grown.SetVertex(5, 4, 5, 6);
    EXPECT_EQ(grown.GetVertexCount(), 6u);
    EXPECT_EQ(&set, &grown.Vertex(5));
    for (uint32_t i = 1; i < 6; ++i)
        ExpectVector(grown.Vertex(i).position, 4, 5, 6);
    grown.SetVertex(0, 0, 0, 1);
    // SetVertex with coordinates changes only the position, not the word.
    EXPECT_EQ(grown.Vertex(0).word, 77u);

    // The writable default is handed out fresh each time.
    grown.Vertex(99).position = Vector3(3, 3, 3);
    ExpectVector(grown.Vertex(99).position, 0, 0, 0);
    const VMesh& constant = grown;
    ExpectVector(constant.Vertex(99).position, 0, 0, 0);
}

TEST(VMeshTest, FacesReportBadIndicesAndFallBack)
{
    ViewerRecorder viewer;
    VMesh mesh;
    for (int i = 0; i < 3; ++i)
        mesh.AddVertex(0, 0, 0);
    // A corner beyond the 3 vertices is reported with its corner number and index, yet the face is
    // still added and gets index 0.
    EXPECT_EQ(mesh.AddFace(MeshFace(0, 7, 2)), 0u);
    EXPECT_TRUE(viewer.ReceivedContaining("VMesh::AddFace Vertex Index out of bounds Nr 1 - 7 > 3"));
    // InsertFace reports under AddFace's name, and an insert at 2 while there are 2 faces is
    // ignored.
    mesh.InsertFace(0, MeshFace(7, 0, 1));
    EXPECT_TRUE(viewer.ReceivedContaining("VMesh::AddFace Vertex Index out of bounds Nr 0 - 7 > 3"));
    mesh.InsertFace(2, MeshFace(1, 1, 1));
    EXPECT_EQ(mesh.GetFaceCount(), 2u);

    viewer.Clear();
    // An index past the end is reported and yields a writable default face {0, 1, 2}, which is
    // reset for the next call; the const overload gives the same face.
    MeshFace& fallback = mesh.Face(2);
    EXPECT_TRUE(viewer.ReceivedContaining("VMesh::Face: Accessing Face index out of bounds"));
    EXPECT_EQ(CornersOf(fallback), (Corners{0, 1, 2}));
    EXPECT_FLOAT_EQ(fallback.tu[1], 1.0f);
    fallback.vertices[0] = 5;
    EXPECT_EQ(mesh.Face(2).vertices[0], 0u);
    EXPECT_EQ(static_cast<const VMesh&>(mesh).Face(9).vertices[2], 2u);

    // Pointers that do not point into the face list, the fallback among them, are ignored.
    mesh.RemoveFace(&fallback);
    mesh.RemoveFace(nullptr);
    EXPECT_EQ(mesh.GetFaceCount(), 2u);
    mesh.RemoveFace(&mesh.Face(0));
    // Face 0 was the inserted {7, 0, 1}, so removing it leaves the face that was added first.
    EXPECT_EQ(CornersOf(mesh.Face(0)), (Corners{0, 7, 2}));
    mesh.ClearFaces();
    EXPECT_EQ(mesh.GetFaceCount(), 0u);
}

TEST(VMeshTest, FaceNormals)
{
    ViewerRecorder viewer;
    VMesh mesh;
    mesh.AddVertex(0, 0, 0);
    mesh.AddVertex(1, 0, 0);
    mesh.AddVertex(0, 1, 0);
    mesh.AddFace(MeshFace(0, 1, 2));
    // A face on a single point has no direction, so its normals come out zero.
    mesh.AddFace(MeshFace(0, 0, 0));
    mesh.ComputeNormals();
    for (const Vector3& normal : mesh.Face(0).normals)
        ExpectVector(normal, 0, 0, 1);
    ExpectVector(mesh.Face(1).normals[2], 0, 0, 0);
    // Passing true reverses the normal, here to -z.
    mesh.ComputeFaceNormal(mesh.Face(0), true);
    ExpectVector(mesh.Face(0).normals[1], 0, 0, -1);

    // Removing vertex 2 turns the face's last corner into No, printed as -1; the face is reported
    // and keeps its flipped -z normals.
    mesh.RemoveVertex(2);
    mesh.ComputeFaceNormal(mesh.Face(0), false);
    EXPECT_TRUE(viewer.ReceivedContaining("Vertex Index out of bounds 0,1,-1 > 2"));
    ExpectVector(mesh.Face(0).normals[0], 0, 0, -1);
}

TEST(VMeshTest, NearestHit)
{
    VMesh mesh;
    // Two faces in the plane z = 0 crossed at the same point, one at z = -2.
    mesh.AddQuad({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0});
    mesh.AddVertex(0, 0, 0);
    mesh.AddVertex(2, 0, 0);
    mesh.AddVertex(0, 2, 0);
    mesh.AddFace(MeshFace(4, 5, 6));
    // The lower quad spans -5 to 5, so points outside the first quad still meet it.
    mesh.AddQuad({-5, -5, -2}, {5, -5, -2}, {-5, 5, -2}, {5, 5, -2});
    mesh.ComputeNormals();
    // Marking the separate triangle's normal shows which face a hit reports.
    mesh.Face(2).normals[0] = Vector3(9, 9, 9);

    Vector3 hit;
    Vector3 normal;
    // The line runs on past its second point, so going from z = 4 toward z = 3 it still meets z =
    // 0, where face 0 of the first quad is hit.
    ASSERT_TRUE(mesh.NearestHitLine({0.5f, 0.5f, 4}, {0.5f, 0.5f, 3}, hit, &normal));
    ExpectVector(hit, 0.5f, 0.5f, 0);
    ExpectVector(normal, 0, 0, 1);
    ASSERT_TRUE(mesh.NearestHitSegment({0.5f, 0.5f, 4}, {0.5f, 0.5f, -4}, hit, nullptr));
    ExpectVector(hit, 0.5f, 0.5f, 0);

    // A segment that ends before the surface finds nothing and writes nothing.
    hit = Vector3(7, 7, 7);
    EXPECT_FALSE(mesh.NearestHitSegment({0.5f, 0.5f, 4}, {0.5f, 0.5f, 3}, hit, &normal));
    ExpectVector(hit, 7, 7, 7);
    // From behind only the lower quad's front is crossed.
    EXPECT_FALSE(mesh.NearestHitLine({0.5f, 0.5f, -4}, {0.5f, 0.5f, 4}, hit, nullptr));

    // Without the first quad's corner the later face at the same distance wins.
    mesh.RemoveVertex(0);
    ASSERT_TRUE(mesh.NearestHitLine({0.5f, 0.5f, 4}, {0.5f, 0.5f, 3}, hit, &normal));
    ExpectVector(normal, 9, 9, 9);
    // (4, 4) lies outside every face at z = 0, so the lower quad is hit.
    ASSERT_TRUE(mesh.NearestHitLine({4, 4, 4}, {4, 4, 3}, hit, &normal));
    ExpectVector(hit, 4, 4, -2);
}
