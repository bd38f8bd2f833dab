#include "Modules/Implicit/geom/marchingCubes/akIMPMarchingCubes.h"

#include "Modules/Implicit/geom/akIMPCubeIterator.h"
#include "akIMPMarchingCubesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using akIMP::Field;
using akIMP::MarchingCubes;

struct Meshed {
    vx::Reference<Field> field;
    akIMP::CubeIterator iterator;
    MarchingCubes mesher;

    Meshed(vx::Reference<Field> f, float iso) : field(f), iterator(*field, iso), mesher(iterator)
    {
        mesher.computeVertices(iso);
        mesher.computeTriangles();
    }
};

// A 5 x 3 x 3 grid of -1 with the given samples set to 1.
vx::Reference<Field> pointsField(std::initializer_list<std::array<int, 3>> points)
{
    std::vector<std::array<int, 3>> inside(points);
    auto value = [inside](int i, int j, int k) -> float {
        for (const auto& p : inside) {
            if (p[0] == i && p[1] == j && p[2] == k)
                return 1;
        }
        return -1;
    };
    return akIMPTest::makeField({5, 3, 3}, value, 1, true);
}

akIMP::Vertex withUnitNormal(float x, float y, float z, float nx, float ny, float nz)
{
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    return {x, y, z, nx / length, ny / length, nz / length};
}

// Worked by hand: each vertex t = c0 / (c0 - w) along the edge from the
// cell's c0, its normal the unit mix (1 - t) g0 + t g1 of the central
// difference gradients at the edge's ends (one-sided at the grid's border).
TEST(akIMPMarchingCubes, OctahedronAroundOneInsideSampleMatchesTheHandWorkedResult)
{
    Meshed run(akIMPTest::octahedronField(), 1);
    const akIMP::Vertex expected[] = {
        withUnitNormal(2.75f, 1, 1, 1, -1.5f, -0.75f),          // from (2,1,1): c0 -3, g (1,0,0) to (1,-2,-1)
        withUnitNormal(3, 0.75f, 1, 0.75f, -0.5f, -0.75f),      // from (3,0,1): c0 -3, g (0,4,0)
        withUnitNormal(3, 1, 0.5f, 0.5f, -1, 0.5f),             // from (3,1,0): c0 -1, g (0,0,2)
        withUnitNormal(3.5f, 1, 1, -0.5f, -1, -0.5f),           // to (4,1,1): w -1, g (-2,0,0)
        withUnitNormal(3, 1.125f, 1, 0.875f, -2.75f, -0.875f),  // to (3,2,1): w -7, g (0,-8,0)
        withUnitNormal(3, 1, 1.25f, 0.75f, -1.5f, -1.75f),      // to (3,1,2): w -3, g (0,0,-4)
    };
    const vx::vector<akIMP::Vertex>& v = run.mesher.vertices();
    ASSERT_EQ(v.size(), 6);
    EXPECT_EQ(run.mesher.numEdgeVertices(), 6);
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(v[n].x, expected[n].x);
        EXPECT_EQ(v[n].y, expected[n].y);
        EXPECT_EQ(v[n].z, expected[n].z);
        EXPECT_EQ(v[n].nx, expected[n].nx);
        EXPECT_EQ(v[n].ny, expected[n].ny);
        EXPECT_EQ(v[n].nz, expected[n].nz);
    }
    // One triangle per cell, cells in (i, j, k) order from (2,0,0), each in
    // the order of its table row.
    const int triangles[8][3] = {{2, 0, 1}, {1, 0, 5}, {2, 4, 0}, {0, 4, 5},
                                 {1, 3, 2}, {1, 5, 3}, {3, 4, 2}, {3, 5, 4}};
    const vx::vector<akIMP::Triangle>& t = run.mesher.triangles();
    ASSERT_EQ(t.size(), 8);
    for (int f = 0; f < 8; ++f) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(t[f].v[c], triangles[f][c]) << "triangle " << f;
    }
}

TEST(akIMPMarchingCubes, NothingInsideGivesNoVertexAndNoTriangle)
{
    const float iso = 0.5f;
    const vx::Reference<Field> fields[] = {
        // No rails at all.
        akIMPTest::makeField(
            {6, 4, 4}, [](int, int, int) { return -0.5f; }, iso),
        // Stored samples, none above iso.
        akIMPTest::makeField(
            {6, 4, 4}, [](int i, int, int) { return -0.1f * i; }, iso, true),
        // Exactly 0 counts as outside.
        akIMPTest::octahedronField(0),
    };
    for (const auto& field : fields) {
        Meshed run(field, field == fields[2] ? 1 : iso);
        EXPECT_EQ(run.mesher.vertices().size(), 0);
        EXPECT_EQ(run.mesher.triangles().size(), 0);
    }
}

TEST(akIMPMarchingCubes, CellsOfTheFirstTwoColumnsAreNeverTriangulated)
{
    // Around (1,1,1) every cell lies in column 0 or 1.
    Meshed none(pointsField({{1, 1, 1}}), 1);
    EXPECT_EQ(none.mesher.vertices().size(), 0);
    EXPECT_EQ(none.mesher.triangles().size(), 0);

    // Around (2,1,1) only the four cells of column 2 count: the edge to
    // (1,1,1) gets no vertex.
    Meshed half(pointsField({{2, 1, 1}}), 1);
    EXPECT_EQ(half.mesher.vertices().size(), 5);
    EXPECT_EQ(half.mesher.triangles().size(), 4);
    for (const akIMP::Vertex& v : half.mesher.vertices())
        EXPECT_GE(v.x, 2.0f);
}

TEST(akIMPMarchingCubes, AVanishingGradientGivesAZeroNormal)
{
    // (1,1,1) and (3,1,1) inside: the gradients at both ends of the edge from
    // (2,1,1) to (3,1,1) are 0, so its vertex has no direction to take.
    Meshed run(pointsField({{1, 1, 1}, {3, 1, 1}}), 1);
    bool found = false;
    for (const akIMP::Vertex& v : run.mesher.vertices()) {
        EXPECT_TRUE(std::isfinite(v.nx) && std::isfinite(v.ny) && std::isfinite(v.nz));
        if (v.x == 2.5f && v.y == 1 && v.z == 1) {
            found = true;
            EXPECT_EQ(v.nx, 0.0f);
            EXPECT_EQ(v.ny, 0.0f);
            EXPECT_EQ(v.nz, 0.0f);
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace
