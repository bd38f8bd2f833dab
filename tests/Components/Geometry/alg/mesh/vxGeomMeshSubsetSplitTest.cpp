#include "Components/Geometry/alg/mesh/vxGeomMeshSubsetSplit.h"

#include "Components/Geometry/alg/mesh/vxGeomChartingTestSupport.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using vxGeom::CompactMesh;

// The whole mesh as the chart, with the tables and loops the split takes.
struct Split {
    explicit Split(vx::Reference<CompactMesh> m) : mesh(m), chart(m->getNumTriangles())
    {
        chart.setAll();
        vxGeom::meshAdjTris(*mesh, adjTris);
        vxGeom::meshAdjVertices(*mesh, adjTris, adjVertices);
        vxGeom::meshTriAdjTris(*mesh, triAdjTris);
        vxGeom::meshComputeBoundary(*mesh, adjTris, adjVertices, loops);
    }
    bool run() { return vxGeom::meshSubsetSplit(*mesh, chart, adjTris, adjVertices, triAdjTris, loops, path, pieces); }
    bool onLoop(int loop, int v) const { return std::count(loops.getStart(loop), loops.getEnd(loop), v) > 0; }

    vx::Reference<CompactMesh> mesh;
    vxUtil::BitField chart;
    vxGeom::MeshAdjTris adjTris;
    vxGeom::MeshAdjVertices adjVertices;
    vxGeom::MeshTriAdjTris triAdjTris;
    vxGeom::MeshBoundaries loops;
    vx::vector<int> path;
    vx::list<vx::Reference<vxGeom::MeshSubset>> pieces;
};

// The cylinder's vertices run ring by ring from its bottom rim (loop 0,
// vertices 0 to 31) to its top rim (loop 1, from vertex 384).
TEST(vxGeomMeshSubsetSplit, CutsATubeIntoTwoDiscsAlongAShortestPath)
{
    Split s(vxGeomTest::makeOpenCylinder(32, 12, 3.0));
    ASSERT_EQ(s.loops.size(), 2);
    ASSERT_TRUE(s.run());
    ASSERT_EQ(s.pieces.size(), 2);
    EXPECT_EQ(vxGeomTest::partitionFaults(*s.mesh, s.pieces), 0);
    for (const vx::Reference<vxGeom::MeshSubset>& half : s.pieces) {
        EXPECT_GT(half->mNumTriangles, 0);
        EXPECT_EQ(vxGeomTest::loopsAndEuler(*s.mesh, vxGeomTest::facesOf(*half)), std::make_pair(1, 1));
    }
    // Every top vertex lies 12 edges up: the path ends at the lowest of them
    // and steps one edge at a time down to the bottom rim.
    ASSERT_EQ(s.path.size(), 13);
    EXPECT_EQ(s.path[0], 384);
    EXPECT_TRUE(s.onLoop(0, s.path.back()));
    for (int i = 1; i < s.path.size(); ++i) {
        const int* run = s.adjVertices.neighbours(s.path[i - 1]);
        EXPECT_TRUE(std::count(run + 1, run + 1 + run[0], s.path[i])) << i;
    }
}

TEST(vxGeomMeshSubsetSplit, RefusesChartsThatAreNotTubes)
{
    // A torus with two holes keeps its handle.
    vx::Reference<CompactMesh> torus = vxGeomTest::makeTorus(24, 8, 2.0, 0.5);
    std::vector<int> tris = vxGeomTest::trianglesOf(*torus);
    tris.erase(tris.begin() + 3 * 200, tris.begin() + 3 * 201);
    tris.erase(tris.begin() + 3 * 10, tris.begin() + 3 * 11);
    struct Case {
        const char* name;
        vx::Reference<CompactMesh> mesh;
    };
    const Case cases[] = {
        {"genus 1", vxGeomTest::makeMesh(vxGeomTest::positionsOf(*torus), tris)},
        {"one loop", vxGeomTest::makeGrid(4, 4)},
        {"no loop", vxGeomTest::makeOctahedron()},
    };
    for (const Case& k : cases) {
        Split s(k.mesh);
        EXPECT_FALSE(s.run()) << k.name;
        EXPECT_EQ(s.pieces.size(), 0) << k.name;
    }
}

TEST(vxGeomMeshSubsetSplit, FacesNeitherSideReachesFormPiecesOfTheirOwn)
{
    // A closed torus beside the tube leaves the genus at 0 but is joined to
    // the tube by no edge.
    vx::Reference<CompactMesh> tube = vxGeomTest::makeOpenCylinder(16, 6, 2.0);
    vx::Reference<CompactMesh> torus = vxGeomTest::makeTorus(16, 6, 2.0, 0.5);
    std::vector<float> xyz = vxGeomTest::positionsOf(*tube);
    std::vector<int> tris = vxGeomTest::trianglesOf(*tube);
    const std::vector<float> more = vxGeomTest::positionsOf(*torus);
    for (int i = 0; i < static_cast<int>(more.size()); ++i)
        xyz.push_back(more[i] + (i % 3 == 2 ? 10.0f : 0.0f));
    for (int t : vxGeomTest::trianglesOf(*torus))
        tris.push_back(t + tube->getNumVertices());
    Split s(vxGeomTest::makeMesh(xyz, tris));
    ASSERT_TRUE(s.run());
    ASSERT_EQ(s.pieces.size(), 3);
    EXPECT_EQ(vxGeomTest::partitionFaults(*s.mesh, s.pieces), 0);
    EXPECT_EQ(s.pieces.back()->mNumTriangles, torus->getNumTriangles());
}

}  // namespace
