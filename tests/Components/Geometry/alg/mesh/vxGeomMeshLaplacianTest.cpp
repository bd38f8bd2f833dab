#include "Components/Geometry/alg/mesh/vxGeomMeshLaplacian.h"

#include "Components/Geometry/alg/mesh/vxGeomChartingTestSupport.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using vxGeom::CompactMesh;

void laplacian(const CompactMesh& mesh, vxLA::SparseMatrix& L)
{
    vxGeom::MeshAdjTris adjTris;
    vxGeom::MeshAdjVertices adjVertices;
    vxGeom::meshAdjTris(mesh, adjTris);
    vxGeom::meshAdjVertices(mesh, adjTris, adjVertices);
    vxGeom::meshLaplacianMatrix(mesh, adjTris, adjVertices, L);
}

double rowSum(const vxLA::SparseMatrix& L, int v)
{
    double sum = 0.0;
    for (const vxLA::SparseElement& e : L.row(v))
        sum += e.mValue;
    return sum;
}

// The cotangent of the angle at corner b of the triangle a, b, c, from
// angles rather than the dot-over-cross form the code uses.
double cotAt(const float* a, const float* b, const float* c)
{
    double u[3], w[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = double(a[i]) - b[i];
        w[i] = double(c[i]) - b[i];
    }
    const double dot = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
    const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const double lw = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    return 1.0 / std::tan(std::acos(dot / (lu * lw)));
}

TEST(vxGeomMeshLaplacian, SingleTriangleHasNoEntry)
{
    vxLA::SparseMatrix L(5);
    laplacian(*vxGeomTest::makeTriangle(), L);
    ASSERT_EQ(L.size(), 3);
    for (int v = 0; v < 3; ++v)
        EXPECT_TRUE(L.row(v).empty()) << v;
}

TEST(vxGeomMeshLaplacian, HexagonFanCentreRowInFanOrderRimRowsEmpty)
{
    vxLA::SparseMatrix L;
    laplacian(*vxGeomTest::makeHexagonFan(), L);
    ASSERT_EQ(L.size(), 7);
    const vxLA::SparseMatrix::Row& centre = L.row(0);
    ASSERT_EQ(centre.size(), 7);
    // The fan starts at the centre's first triangle (0, 1, 2), whose vertex
    // before the centre is 2; the diagonal comes last.
    const int columns[7] = {2, 3, 4, 5, 6, 1, 0};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(centre[k].mColumn, columns[k]) << k;
        EXPECT_NEAR(centre[k].mValue, (k == 6 ? 6.0 : -1.0) / std::sqrt(3.0), 1e-6) << k;
    }
    for (int v = 1; v < 7; ++v)
        EXPECT_TRUE(L.row(v).empty()) << v;
}

TEST(vxGeomMeshLaplacian, RightAnglesOppositeAnEdgeGiveZeroWeight)
{
    // Around the origin, the edge to (2, 0) faces right angles at (1, 1) and
    // (1, -1); the edge to (1, 1) faces 45 degrees on both sides.
    vx::Reference<CompactMesh> mesh = vxGeomTest::makeMesh({0, 0, 0, 2, 0, 0, 1, 1, 0, -1, 1, 0, -1, -1, 0, 1, -1, 0},
                                                           {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 1});
    vxLA::SparseMatrix L;
    laplacian(*mesh, L);
    EXPECT_EQ(L.row(0).size(), 6);
    EXPECT_NEAR(L.getElement(0, 1), 0.0, 1e-6);
    EXPECT_NEAR(L.getElement(0, 2), -1.0, 1e-6);
    EXPECT_NEAR(rowSum(L, 0), 0.0, 1e-6);
}

TEST(vxGeomMeshLaplacian, ClosedSurfacesFillEveryRowSymmetricWithZeroRowSums)
{
    struct Case {
        const char* name;
        vx::Reference<CompactMesh> mesh;
    };
    const Case cases[] = {
        {"octahedron", vxGeomTest::makeOctahedron()},
        {"torus", vxGeomTest::makeTorus(12, 7, 3.0, 1.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CompactMesh& mesh = *c.mesh;
        vxLA::SparseMatrix L;
        laplacian(mesh, L);
        ASSERT_EQ(L.size(), mesh.getNumVertices());
        for (int v = 0; v < L.size(); ++v) {
            EXPECT_FALSE(L.row(v).empty()) << v;
            EXPECT_NEAR(rowSum(L, v), 0.0, 1e-9) << v;
            for (const vxLA::SparseElement& e : L.row(v))
                EXPECT_NEAR(e.mValue, L.getElement(e.mColumn, v), 1e-9) << v << " " << e.mColumn;
        }
        // Each off-diagonal entry from the two angles facing its edge.
        std::vector<double> expected(mesh.getNumVertices() * mesh.getNumVertices(), 0.0);
        const float* p = mesh.getVerticesRaw();
        for (int t = 0; t < mesh.getNumTriangles(); ++t)
            for (int c = 0; c < 3; ++c) {
                const int a = mesh.getTriangles()[t][c], b = mesh.getTriangles()[t][(c + 1) % 3],
                          o = mesh.getTriangles()[t][(c + 2) % 3];
                const double half = cotAt(p + 3 * a, p + 3 * o, p + 3 * b) / 2.0;
                expected[a * L.size() + b] -= half;
                expected[b * L.size() + a] -= half;
            }
        for (int v = 0; v < L.size(); ++v)
            for (const vxLA::SparseElement& e : L.row(v))
                if (e.mColumn != v) {
                    EXPECT_NEAR(e.mValue, expected[v * L.size() + e.mColumn], 1e-6) << v << " " << e.mColumn;
                }
    }
    // The octahedron's faces are equilateral: -1/sqrt(3) per edge, four edges.
    vxLA::SparseMatrix L;
    laplacian(*vxGeomTest::makeOctahedron(), L);
    EXPECT_NEAR(L.getElement(0, 2), -1.0 / std::sqrt(3.0), 1e-6);
    EXPECT_NEAR(L.getElement(0, 0), 4.0 / std::sqrt(3.0), 1e-6);
}

TEST(vxGeomMeshLaplacian, PinchedVertexOfTwoClosedFansGetsNoRow)
{
    // Two octahedra sharing vertex 0: it has as many neighbours as triangles,
    // but its triangles form two fans, so it is no interior vertex.
    // The second is the first moved by 2 along x, its vertex 1 landing on
    // the first's vertex 0; its other vertices become 6 to 10.
    const vx::Reference<CompactMesh> octahedron = vxGeomTest::makeOctahedron();
    std::vector<float> xyz = vxGeomTest::positionsOf(*octahedron);
    std::vector<int> tris = vxGeomTest::trianglesOf(*octahedron);
    const int moved[6] = {6, 0, 7, 8, 9, 10};
    for (int v : {0, 2, 3, 4, 5})
        xyz.insert(xyz.end(), {xyz[3 * v] + 2.0f, xyz[3 * v + 1], xyz[3 * v + 2]});
    for (int i = 0; i < 24; ++i)
        tris.push_back(moved[tris[i]]);
    vx::Reference<CompactMesh> mesh = vxGeomTest::makeMesh(xyz, tris);
    ASSERT_EQ(mesh->getNumVertices(), 11);
    vxLA::SparseMatrix L;
    laplacian(*mesh, L);
    EXPECT_TRUE(L.row(0).empty());
    EXPECT_FALSE(L.row(2).empty());
}

}  // namespace
