/*
 * Checks how a chart's boundary loop is extracted, once as local vertex indices and once as a line
 * mesh in texture space. The fixture builds one chart and a mesh from the same transaction
 * manager. Both tests expect the loop to follow the super edges, each corner first and then the
 * inner vertices of its edge, with the closed flag run both ways.
 */
#include "Modules/Sculpt/geom/alg/akSCPChartBoundary.h"

#include "Modules/Sculpt/geom/akSCPTestMeshes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Super edges holding 1, 0 and 2 inner vertices: the loop is 0, 3, 1, 2, 4, 5.
class akSCPChartBoundary : public ::testing::Test {
protected:
    void SetUp() override
    {
        mgr.enable(false);
        chart = scptest::makeChart(mgr, 0, {1, 0, 2}, 2);
        mesh = new akSCP::Mesh(mgr);
    }
    void TearDown() override
    {
        mesh.reset();
        chart->txnDestroy();
    }

    akTXN::Manager mgr;
    akSCP::Chart* chart = nullptr;
    vx::Reference<akSCP::Mesh> mesh;
};

std::vector<int> asInts(const vx::vector<akSCP::LocalIndex>& loop)
{
    return std::vector<int>(loop.begin(), loop.end());
}

TEST_F(akSCPChartBoundary, LoopAsLocalIndices)
{
    vx::vector<akSCP::LocalIndex> loop{9, 9};  // replaced, not appended to
    akSCP::extractChartBoundary(*mesh, *chart, loop, false);
    EXPECT_EQ(asInts(loop), (std::vector<int>{0, 3, 1, 2, 4, 5}));
    akSCP::extractChartBoundary(*mesh, *chart, loop, true);
    EXPECT_EQ(asInts(loop), (std::vector<int>{0, 3, 1, 2, 4, 5, 0}));
}

TEST_F(akSCPChartBoundary, LoopAsLinesInTextureSpace)
{
    // Vertex i gets (0.1i, 1 - 0.1i), so the six loop points differ and a wrong order shows up in
    // the comparison.
    for (int i = 0; i < chart->mNumVertices; ++i)
        chart->mUVs[i] = {0.1f * i, 1 - 0.1f * i};
    const int order[] = {0, 3, 1, 2, 4, 5};
    for (bool closed : {false, true}) {
        vx::Reference<vxGeom::CompactMesh> lines;
        akSCP::extractChartBoundary(*mesh, *chart, lines, closed);
        ASSERT_TRUE(lines);
        ASSERT_EQ(lines->getNumVertices(), 6);
        for (int i = 0; i < 6; ++i) {
            const vxGeom::MeshVertex& v = lines->getVertices()[i];
            EXPECT_EQ(v.mX, chart->mUVs[order[i]].mU);
            EXPECT_EQ(v.mY, chart->mUVs[order[i]].mV);
            EXPECT_EQ(v.mZ, 0.0f);
        }
        // Closing adds a line but no vertex: the sixth line runs from 5 back to 0, which the
        // modulo below yields.
        ASSERT_EQ(lines->getNumLines(), closed ? 6 : 5) << closed;
        for (int i = 0; i < lines->getNumLines(); ++i) {
            EXPECT_EQ(lines->getLines()[i][0], i);
            EXPECT_EQ(lines->getLines()[i][1], (i + 1) % 6);
        }
    }
}

}  // namespace
