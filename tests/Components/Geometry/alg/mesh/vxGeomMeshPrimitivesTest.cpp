/*
 * Builds rectangles, circles, spheres and a capped cylinder with the primitive constructors and
 * compares them with known results. Small shapes are checked index by index, including UVs and
 * normals; larger ones by vertex counts, distance from the centre and the way their triangles
 * face. For the facing, a test hands outwardness a point on the inner side and expects one sign
 * for the whole mesh.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"

#include "Components/Geometry/alg/spatial/vxGeomTriNormal.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using vxGeom::CompactMesh;

// Every triangle's normal dotted with the direction from `inside` to its centre.
std::vector<double> outwardness(const CompactMesh& m, const vxLinear::Point& inside)
{
    std::vector<double> out;
    const float* p = m.getVerticesRaw();
    for (int t = 0; t < m.getNumTriangles(); ++t) {
        const int* tri = m.getTriangles()[t].mV;
        // This normal comes from the index order of the triangle, not from the normals stored in
        // the mesh, so the result tests winding.
        const vxLinear::Normal n = vxGeom::meshTriNormal(p, tri);
        double c[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            for (int d = 0; d < 3; ++d)
                c[d] += p[3 * tri[k] + d] / 3.0;
        // Positive when the triangle faces away from the given point, negative when it faces
        // towards it.
        out.push_back(n.mX * (c[0] - inside.mX) + n.mY * (c[1] - inside.mY) + n.mZ * (c[2] - inside.mZ));
    }
    return out;
}

TEST(vxGeomMeshPrimitives, CoordinatePlaneRectangle)
{
    const float a[2] = {0, 1}, b[2] = {0, 1};
    CompactMesh m;
    vxGeom::constructRectangle(a, b, 0.0f, 2, m, true);
    // The first coordinate runs fastest: vertex 1 is (1, 0, 0) and vertex 2 is (0, 1, 0). Both 0,
    // 1, 2 and 3, 2, 1 then turn counterclockwise seen from +z.
    EXPECT_EQ(vxGeomTest::positionsOf(m), (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}));
    EXPECT_EQ(vxGeomTest::trianglesOf(m), (std::vector<int>{0, 1, 2, 3, 2, 1}));
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(m.getNormals()[v].mZ, 1.0f);
        EXPECT_EQ(m.getUVs()[v].mU, m.getVertices()[v].mX);
        EXPECT_EQ(m.getUVs()[v].mV, m.getVertices()[v].mY);
    }
    // The reference point lies one unit below the rectangle, so a triangle facing +z scores above
    // zero.
    for (double d : outwardness(m, vxLinear::Point(0.5, 0.5, -1)))
        EXPECT_GT(d, 0.0);
}

TEST(vxGeomMeshPrimitives, ParametricRectangle)
{
    const vxLinear::ParamPlane plane(vxLinear::Point(1, 2, 3), vxLinear::Vector(2, 0, 0), vxLinear::Vector(0, 0, 1),
                                     false);
    CompactMesh m;
    vxGeom::constructRectangle(plane, m);
    // The corners go round from the origin: origin, plus the first vector, plus both, plus the
    // second. Vertex 2 is (1 + 2, 2, 3 + 1) = (3, 2, 4).
    EXPECT_EQ(vxGeomTest::positionsOf(m), (std::vector<float>{1, 2, 3, 3, 2, 3, 3, 2, 4, 1, 2, 4}));
    EXPECT_EQ(vxGeomTest::trianglesOf(m), (std::vector<int>{0, 1, 2, 2, 3, 0}));
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(m.getUVs()[v].mU, uv[2 * v]);
        EXPECT_EQ(m.getUVs()[v].mV, uv[2 * v + 1]);
        // (2, 0, 0) cross (0, 0, 1) is (0, -2, 0), so the unit normal points along -y.
        EXPECT_FLOAT_EQ(m.getNormals()[v].mY, -1.0f);
    }
}

TEST(vxGeomMeshPrimitives, CircleOfFourAndTurnedCircle)
{
    CompactMesh m;
    vxGeom::constructCircle(vxLinear::Point(0, 0, 0), 1.0f, 2, 4, m);
    // Four segments need five vertices, because the last repeats the first to close the line
    // strip. The UVs map x and y from [-1, 1] to [0, 1], so (-1, 0) gets (0, 0.5).
    ASSERT_EQ(m.getNumVertices(), 5);
    const float xyz[] = {1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0, 1, 0, 0};
    const float uv[] = {1, 0.5f, 0.5f, 1, 0, 0.5f, 0.5f, 0, 1, 0.5f};
    for (int i = 0; i < 15; ++i)
        EXPECT_NEAR(m.getVerticesRaw()[i], xyz[i], 1e-6f);
    for (int v = 0; v < 5; ++v) {
        EXPECT_NEAR(m.getUVs()[v].mU, uv[2 * v], 1e-6f);
        EXPECT_NEAR(m.getUVs()[v].mV, uv[2 * v + 1], 1e-6f);
    }
    ASSERT_EQ(m.getNumLineStrips(), 1);
    EXPECT_EQ(std::vector<int>(m.getLineStripPoints(), m.getLineStripPoints() + 5), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(m.getNumTriangles(), 0);

    CompactMesh axis0, facing;
    vxGeom::constructCircle(vxLinear::Point(0, 0, 0), 2.0f, 0, 6, axis0);
    vxGeom::constructCircle(vxLinear::Point(0, 0, 0), 2.0f, vxLinear::Normal::x, 6, facing);
    // An axis number and the matching unit normal must give identical floats, hence the exact
    // comparison.
    EXPECT_EQ(vxGeomTest::positionsOf(facing), vxGeomTest::positionsOf(axis0));

    CompactMesh up;
    vxGeom::constructCircle(vxLinear::Point(0, 0, 0), 1.0f, vxLinear::Normal::z, 8, up);
    for (int v = 0; v < 9; ++v)
        EXPECT_NEAR(up.getVertices()[v].mZ, 0.0f, 1e-6f);
}

TEST(vxGeomMeshPrimitives, SphereCountsAndOutwardTriangles)
{
    struct Case {
        int n, vertices, triangles;
    };
    // With n as the argument there are 2n - 1 rings of 4n vertices plus two poles, and 8n(2n - 1)
    // triangles. For n = 2 that is 3 * 8 + 2 = 26 vertices and 16 * 3 = 48 triangles.
    for (const Case c : {Case{1, 6, 8}, Case{2, 26, 48}, Case{12, 23 * 48 + 2, 96 * 23}}) {
        CompactMesh m;
        vxGeom::constructSphere(vxLinear::Point(1, 2, 3), 2.0f, c.n, m);
        EXPECT_EQ(m.getNumVertices(), c.vertices);
        EXPECT_EQ(m.getNumTriangles(), c.triangles);
        for (double d : outwardness(m, vxLinear::Point(1, 2, 3)))
            EXPECT_GT(d, 0.0) << c.n;
        for (int v = 0; v < m.getNumVertices(); ++v) {
            const vxGeom::MeshVertex p = m.getVertices()[v];
            EXPECT_NEAR(std::hypot(p.mX - 1, p.mY - 2, p.mZ - 3), 2.0, 1e-5);
        }
    }
    CompactMesh one;
    vxGeom::constructSphere(vxLinear::Point(0, 0, 0), 1.0f, 1, one);
    EXPECT_EQ(vxGeomTest::positionsOf(one)[2], 1.0f);   // north pole first
    EXPECT_NEAR(one.getVertices()[2].mY, 1.0f, 1e-6f);  // ring starts on +y
    EXPECT_NEAR(one.getVertices()[3].mX, 1.0f, 1e-6f);  // and runs clockwise from +z
}

TEST(vxGeomMeshPrimitives, CappedCylinderFacesInward)
{
    CompactMesh m;
    const vxLinear::ParamLine axis(vxLinear::Point(0, 0, 0), vxLinear::Point(0, 0, 4));
    vxGeom::constructCappedCylinder(axis, 1.0, 5, m);
    // Five sides give ten rim vertices and two more for the caps; the triangles are ten for the
    // wall and five for each cap.
    EXPECT_EQ(m.getNumVertices(), 12);
    EXPECT_EQ(m.getNumTriangles(), 20);
    for (double d : outwardness(m, vxLinear::Point(0, 0, 2)))
        EXPECT_LT(d, 0.0);
    EXPECT_EQ(m.getNormals()[10].mZ, 1.0f);
    EXPECT_EQ(m.getNormals()[11].mZ, -1.0f);
    for (int v = 0; v < 10; ++v) {
        const vxGeom::MeshVertex p = m.getVertices()[v];
        EXPECT_NEAR(std::hypot(p.mX, p.mY), 1.0, 1e-6);
        // Rim vertices alternate between the ends of the axis: even ones at z = 0, odd ones at z =
        // 4.
        EXPECT_EQ(p.mZ, v % 2 ? 4.0f : 0.0f);
    }
}

}  // namespace
