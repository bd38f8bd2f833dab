/*
 * Checks vertex normals on a sheet of two charts joined along a seam, computed for the whole mesh
 * and for a list of vertices. Each test calls build first and reads results back through normal().
 * The rebuild writes every copy of a vertex, while the incremental call takes listed vertices and
 * also updates the copies of closed seam vertices. The value 9 marks normals that nothing has
 * written.
 */
#include "Modules/Sculpt/geom/alg/akSCPComputeNormals.h"

#include "Components/Base/Thread/vxThreadPool.h"
#include "Modules/Sculpt/geom/alg/akSCPFoldedSheet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using G = akSCP::GlobalIndex;

class akSCPComputeNormals : public scptest::FoldedSheet {
protected:
    void expectNormal(G v, float x, float y, float z)
    {
        // Scaling here lets callers pass a plain sum of face normals: (-1, 0, 2) has length
        // sqrt(5) and is compared as (-0.447, 0, 0.894).
        const float length = std::sqrt(x * x + y * y + z * z);
        const akSCP::Normal& n = normal(v);
        EXPECT_NEAR(n.mX, x / length, 1e-6) << v.mChart << "," << v.mLocal;
        EXPECT_NEAR(n.mY, y / length, 1e-6) << v.mChart << "," << v.mLocal;
        EXPECT_NEAR(n.mZ, z / length, 1e-6) << v.mChart << "," << v.mLocal;
    }

    // One copy for each of the nine grid vertices; entries 0, 3 and 5 of chart 1 are the seam
    // copies and are left out.
    const vx::vector<G> canonical{G(0, 0), G(0, 1), G(0, 2), G(0, 3), G(0, 4), G(0, 5), G(1, 1), G(1, 2), G(1, 4)};
};

TEST_F(akSCPComputeNormals, WholeMeshSumsTheFacesOfEveryChartAroundAClosedSeamVertex)
{
    for (bool quads : {false, true}) {
        SCOPED_TRACE(quads ? "quads" : "triangles");
        build(quads);
        quads ? akSCP::computeNormalsFromQuads(*mesh) : akSCP::computeNormalsFromTriangles(*mesh);
        // (1, 1): the flat chart's (0, 0, 1) faces plus the tilted chart's
        // (-1, 0, 1) faces, in both copies.
        expectNormal(G(0, 4), -1, 0, 2);
        expectNormal(G(1, 5), -1, 0, 2);
        // (1, 0) lies on the open border: each copy keeps its own chart's faces.
        expectNormal(G(0, 1), 0, 0, 1);
        expectNormal(G(1, 0), -1, 0, 1);
        // Away from the seam each chart is flat.
        expectNormal(G(0, 5), 0, 0, 1);
        expectNormal(G(1, 4), -1, 0, 1);
        // Releases this sheet before the next build; googletest calls TearDown once more after the
        // test body.
        TearDown();
    }
}

TEST_F(akSCPComputeNormals, WholeMeshGivesAFlatRegularGridItsNormalEverywhere)
{
    // The plane z = 0.5x + 0.25y has the normal (-0.5, -0.25, 1), so border and seam copies must
    // give it too.
    build(false, [](float x, float y) { return 0.5f * x + 0.25f * y; });
    akSCP::computeNormalsFromTriangles(*mesh);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 6; ++i)
            expectNormal(G(c, i), -0.5f, -0.25f, 1);
}

TEST_F(akSCPComputeNormals, IncrementalFansCloseExceptOnTheOpenBorder)
{
    build(false);
    // At (1, 0) the sum (-2, 0, 3) expected below is one flat (0, 0, 1) plus two tilted (-1, 0,
    // 1), so the fan takes in both charts even there.
    akSCP::computeNormals(*mesh, {G(0, 0), G(0, 1), G(0, 4)});
    // The closed fan of (1, 1) is the whole-mesh normal, written into its copy.
    expectNormal(G(0, 4), -1, 0, 2);
    expectNormal(G(1, 5), -1, 0, 2);
    // The fan of (1, 0) stays open between its last and first neighbour, and
    // its copy is left as it was.
    expectNormal(G(0, 1), -2, 0, 3);
    EXPECT_EQ(normal(G(1, 0)).mX, 9);
    expectNormal(G(0, 0), 0, 0, 1);
    // Unlisted vertices are not touched.
    EXPECT_EQ(normal(G(0, 5)).mZ, 9);
    EXPECT_EQ(normal(G(1, 4)).mZ, 9);
}

TEST_F(akSCPComputeNormals, CollinearNeighboursKeepTheNormalIncrementallyAndGiveUpInARebuild)
{
    build(false);
    // With y and z at 0 all points lie on the x axis, so the cross products vanish and leave no
    // direction to normalise.
    for (akSCP::Chart* chart : mesh->mCharts)
        for (int i = 0; i < chart->mNumVertices; ++i)
            chart->mVertexData[i].mY = chart->mVertexData[i].mZ = 0;

    akSCP::computeNormals(*mesh, canonical);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(normal(G(c, i)).mX, 9) << c << "," << i;

    akSCP::computeNormalsFromTriangles(*mesh);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(normal(G(c, i)).mX, 0) << c << "," << i;
            EXPECT_EQ(normal(G(c, i)).mZ, 1) << c << "," << i;
        }
}

TEST_F(akSCPComputeNormals, PoolGivesTheSingleThreadedNormals)
{
    const auto bumpy = [](float x, float y) { return 0.3f * std::sin(3 * x + y) + 0.1f * x * y; };
    build(false, bumpy);
    akSCP::computeNormals(*mesh, canonical);
    std::vector<akSCP::Normal> alone;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 6; ++i)
            alone.push_back(normal(G(c, i)));

    for (int threads : {2, 4}) {
        TearDown();
        build(false, bumpy);
        vxThread::Pool pool(threads);
        vxUtil::ThreadPool::install(&pool);
        akSCP::computeNormals(*mesh, canonical);
        // Uninstalled before the pool leaves scope at the end of this pass, so that no pointer to
        // a dead pool stays behind.
        vxUtil::ThreadPool::install(nullptr);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 6; ++i) {
                // The index follows the push order above, so (1, 2) is entry 8. The comparison is
                // exact: the thread count may not change even the last bit.
                const akSCP::Normal& want = alone[c * 6 + i];
                const akSCP::Normal& got = normal(G(c, i));
                EXPECT_TRUE(got.mX == want.mX && got.mY == want.mY && got.mZ == want.mZ)
                    << threads << " threads, " << c << "," << i;
            }
    }
    // Every copy of a closed seam vertex agrees.
    EXPECT_EQ(normal(G(0, 4)).mX, normal(G(1, 5)).mX);
    EXPECT_EQ(normal(G(0, 4)).mZ, normal(G(1, 5)).mZ);
}

}  // namespace
