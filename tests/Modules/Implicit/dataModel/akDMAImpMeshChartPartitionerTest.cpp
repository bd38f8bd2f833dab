/*
 * Runs the partitioner that cuts a seeded half body into charts with flat coordinates and mirrors
 * them across x = 0 into a whole, normalized body. The fixture tessellates and seeds one half
 * body, hands out copies of it, and collects charts, coordinates and the success flag from a run,
 * which changes the mesh in place. The tests cover a full run, a run without region labels and a
 * cancelled one. The last test drives the flattening step by itself through the thread pool, on a
 * small square made by hand.
 */
#include "Modules/Implicit/dataModel/alg/akDMAImpMeshChartPartitioner.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Base/Utility/vxUtilThreadPool.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"
#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpChartSeeds.h"
#include "akImpTestLog.h"
#include "akImpTestSession.h"

#include <cmath>
#include <vector>

namespace {

using namespace akImpTest;

using Charts = vx::list<vx::Reference<vxGeom::MeshSubset>>;
using UVLists = vx::vector<vx::vector<vxLinear::Point2>>;

// What one run gives. The two containers run in parallel: uvs[k] has one point per vertex of chart
// k, in the order of that chart's mVertices.
struct Partition {
    Charts charts;
    UVLists uvs;
    bool success = false;
};

class ImpMeshChartPartitionerTest : public ImpTest {
protected:
    /// The seeded half body of the starting figure, made once: coarser than a
    /// bake's (a quarter of its triangles), which keeps the tests quick while
    /// charting a real body.
    vx::Reference<vxGeom::CompactMesh> halfBody()
    {
        // Static, so it outlives the fixture that made it and later tests in the process skip the
        // work. The skeleton and tessellation are used just inside the block below.
        static vx::Reference<vxGeom::CompactMesh> body;
        if (!body) {
            akDMD::Skeleton* skeleton = newFigure(newBodyProject());
            const akDMD::ImpTessellation* tessellation = tessellationOf(skeleton);
            // Twice the suggested spacing gives about 2 x 2 = 4 times fewer triangles on a
            // surface.
            body = tessellation->getFullTessellation(2.0 * tessellation->suggestedGridSpacing(), true);
            // The order matters: vertex adjacency is built from triangle adjacency, and the seeds
            // need the vertex adjacency. They are then stored on the mesh, because the partitioner
            // is given nothing else to find them by.
            vxGeom::MeshAdjTris adjTris;
            vxGeom::meshAdjTris(*body, adjTris);
            vxGeom::MeshAdjVertices adjVertices;
            vxGeom::meshAdjVertices(*body, adjTris, adjVertices);
            vx::unordered_set<int> seeds;
            akDMA::computeSeedsForCharts(*body, adjVertices, skeleton, seeds);
            akDMA::setChartSeeds(*body, seeds);
        }
        // A run doubles the mesh in place and one test deletes an attribute, so handing out the
        // shared body itself would spoil it for the tests that follow.
        vx::Reference<vxGeom::CompactMesh> copy(new vxGeom::CompactMesh);
        *copy = *body;
        return copy;
    }

    // Runs a new partitioner on empty lists. Success is a member and not a return value, so it is
    // read after the call.
    static Partition partition(vxGeom::CompactMesh& mesh, vxUtil::Progress& progress)
    {
        akDMA::ImpMeshChartPartitioner partitioner(*vxOS::AppOutput::getInstance());
        Partition out;
        partitioner(mesh, out.charts, out.uvs, progress);
        out.success = partitioner.success;
        return out;
    }
};

vxLinear::Point positionOf(const vxGeom::CompactMesh& mesh, int v)
{
    const vxGeom::MeshVertex& p = mesh.getVertices()[v];
    return {p.mX, p.mY, p.mZ};
}

TEST_F(ImpMeshChartPartitionerTest, TheHalfBodyBecomesAWholeBodyOfMirroredCharts)
{
    vx::Reference<vxGeom::CompactMesh> body = halfBody();
    vxGeom::CompactMesh& mesh = *body;
    // Taken before the run, which changes the triangle count of this same mesh.
    const int halfTriangles = mesh.getNumTriangles();
    LogCapture log;
    vxUtil::Progress progress;
    const Partition result = partition(mesh, progress);
    ASSERT_TRUE(result.success) << log.text();
    EXPECT_EQ(mesh.getNumTriangles(), 2 * halfTriangles);

    // Raw pointers in list order, so that charts can be reached by index; result keeps the charts
    // alive.
    std::vector<const vxGeom::MeshSubset*> charts;
    for (const vx::Reference<vxGeom::MeshSubset>& chart : result.charts)
        charts.push_back(chart.get());
    ASSERT_EQ(int(charts.size()), result.uvs.size());
    ASSERT_EQ(charts.size() % 2, 0u);
    const int n = charts.size() / 2;
    EXPECT_GT(n, 1);

    // Counts the charts that hold each triangle. A count of 0 would be a gap and 2 an overlap, so
    // 1 throughout means the charts divide up the whole mesh.
    std::vector<int> owners(mesh.getNumTriangles(), 0);
    for (const vxGeom::MeshSubset* chart : charts)
        for (int i = 0; i < chart->mNumTriangles; ++i)
            ++owners[chart->mTriangles[i]];
    for (int t = 0; t < mesh.getNumTriangles(); ++t)
        ASSERT_EQ(owners[t], 1) << t;

    // Twin k + n mirrors chart k: each vertex's image across x = 0 is a
    // vertex of chart k with the same coordinate, u negated. Vertices on the
    // plane are their own images, shared by both charts.
    int shared = 0;
    for (int k = 0; k < n; ++k) {
        const vxGeom::MeshSubset& chart = *charts[k];
        const vxGeom::MeshSubset& twin = *charts[k + n];
        ASSERT_EQ(twin.mNumVertices, chart.mNumVertices);
        ASSERT_EQ(twin.mNumTriangles, chart.mNumTriangles);
        ASSERT_EQ(result.uvs[k].size(), chart.mNumVertices);
        ASSERT_EQ(result.uvs[k + n].size(), twin.mNumVertices);
        for (int i = 0; i < twin.mNumVertices; ++i) {
            // The twin's vertices are not taken to be in the chart's order, so the partner is
            // found by position: reflect the vertex, then look for the nearest vertex of chart k.
            vxLinear::Point image = positionOf(mesh, twin.mVertices[i]);
            image.mX = -image.mX;
            int match = -1;
            // This is both the cut-off and the best distance so far. Distances are compared
            // squared, so the first limit is 1e-10, and it shrinks with each closer match.
            double best = 1e-5;
            for (int j = 0; j < chart.mNumVertices; ++j) {
                const vxLinear::Vector d = positionOf(mesh, chart.mVertices[j]) - image;
                if (dot(d, d) < best * best) {
                    best = std::sqrt(dot(d, d));
                    match = j;
                }
            }
            // Has to stop the test, since match is used as an index right after and -1 would read
            // outside the list.
            ASSERT_GE(match, 0) << "chart " << k << " vertex " << i;
            // Compared exactly: the twin's coordinates are expected to be copies with the sign of
            // u turned, so (0.25, 0.5) becomes (-0.25, 0.5), not a second flattening with its own
            // rounding.
            EXPECT_EQ(result.uvs[k + n][i].mX, -result.uvs[k][match].mX);
            EXPECT_EQ(result.uvs[k + n][i].mY, result.uvs[k][match].mY);
            // The same mesh index in both charts means the vertex was not duplicated by the
            // mirroring, which is right just for vertices on the plane.
            if (twin.mVertices[i] == chart.mVertices[match]) {
                ++shared;
                EXPECT_NEAR(image.mX, 0.0, 1e-5);
            }
        }
    }
    // Without this the check on shared vertices could pass by never running, and the two halves
    // might not be joined at all.
    EXPECT_GT(shared, 0);

    // Normalized means centred on the origin with the longest side 1. If x is the longest, it runs
    // from -0.5 to 0.5: the sum is 0 and the difference 1.
    vxGeom::BoundingBox box;
    mesh.getBoundingBox(box);
    float largest = 0.0f;
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(box.mMin[a] + box.mMax[a], 0.0f, 1e-5f) << a;
        largest = std::max(largest, box.mMax[a] - box.mMin[a]);
    }
    EXPECT_NEAR(largest, 1.0f, 1e-5f);

    // The searches match the log's text letter for letter, so a change of wording there has to be
    // made here too.
    EXPECT_FALSE(log.has("Segmenetation Failed"));
    EXPECT_TRUE(log.has("Auto UV Generation elapsed time: "));
    EXPECT_TRUE(log.has("Mesh Subset Mirroring time: "));
    EXPECT_TRUE(log.has("Mesh Normalization time: "));
}

TEST_F(ImpMeshChartPartitionerTest, WithoutRegionsItSaysSoAndStillCharts)
{
    vx::Reference<vxGeom::CompactMesh> body = halfBody();
    vxGeom::CompactMesh& mesh = *body;
    // Takes the region labels off this test's copy. The partitioner reports that it could not
    // segment the faces but still succeeds with more than one chart.
    mesh.deleteAttributes("SkelSegment");
    LogCapture log;
    vxUtil::Progress progress;
    const Partition result = partition(mesh, progress);
    EXPECT_TRUE(log.has("Compute Face Skeleton Segmenetation Failed \n"));
    EXPECT_TRUE(result.success);
    EXPECT_GT(result.charts.size(), 1);
}

TEST_F(ImpMeshChartPartitionerTest, ACancelledPartitionFailsAndLeavesTheMeshHalf)
{
    vx::Reference<vxGeom::CompactMesh> body = halfBody();
    vxGeom::CompactMesh& mesh = *body;
    const int halfTriangles = mesh.getNumTriangles();
    vxUtil::Progress progress;
    progress.cancel();
    Partition result;
    // An empty chart is planted so that a size of 0 afterwards proves the list was cleared. The
    // partition() helper starts from empty lists and could not show this.
    result.charts.push_back(vx::Reference<vxGeom::MeshSubset>(new vxGeom::MeshSubset(0, nullptr, 0, nullptr)));
    akDMA::ImpMeshChartPartitioner partitioner(*vxOS::AppOutput::getInstance());
    partitioner(mesh, result.charts, result.uvs, progress);
    EXPECT_FALSE(partitioner.success);
    EXPECT_EQ(result.charts.size(), 0);
    // An unchanged count shows that the mirroring did not take place.
    EXPECT_EQ(mesh.getNumTriangles(), halfTriangles);
}

// Gives the flattening three kinds of UV list: an empty one, which is filled, one of the wrong
// length, which is skipped with its flag left at 0, and one of the right length, which is
// replaced.
TEST(ComputeUVsTest, FlattensListedChartsWhoseUVListsFitThem)
{
    // Two triangles of a unit square, each a chart of its own, and the whole
    // square as a third chart; every chart is listed.
    vx::Reference<vxGeom::CompactMesh> mesh(new vxGeom::CompactMesh(4, nullptr, nullptr, nullptr, nullptr));
    // The bits of v are the coordinates: 0 is (0, 0), 1 is (1, 0), 2 is (0, 1) and 3 is (1, 1).
    // The two triangles therefore share the diagonal from 0 to 3.
    for (int v = 0; v < 4; ++v)
        mesh->getVertices()[v].set(float(v & 1), float(v >> 1), 0.0f);
    mesh->resizeTriangleArray(2);
    mesh->getTriangles()[0] = {{0, 1, 3}};
    mesh->getTriangles()[1] = {{0, 3, 2}};
    const int first[3] = {0, 1, 3}, second[3] = {0, 2, 3}, all[4] = {0, 1, 2, 3}, both[2] = {0, 1};
    const int one = 1, zero = 0;
    vx::Reference<vxGeom::MeshSubset> charts[3] = {new vxGeom::MeshSubset(3, first, 1, &zero),
                                                   new vxGeom::MeshSubset(3, second, 1, &one),
                                                   new vxGeom::MeshSubset(4, all, 2, both)};
    const vx::vector<vxGeom::MeshSubset*> chartList = {charts[0].get(), charts[1].get(), charts[2].get()};
    const vx::vector<int> toFlatten = {0, 1, 2};
    UVLists uvs(3);
    uvs[1].resize(2);  // wrong length: left as it is
    // The right length for four vertices, but a square of side 2 with a diagonal of about 2.83.
    // The checks below want 1.41, so these values must not survive.
    uvs[2] = {{0.0, 0.0}, {2.0, 0.0}, {0.0, 2.0}, {2.0, 2.0}};
    vx::vector<unsigned char> done(3, 0);

    akDMA::ComputeUVs computeUVs(*mesh, toFlatten, chartList, uvs, done);
    // The results are read straight after this call, so the work has to be finished when it
    // returns.
    vxUtil::ThreadPool::get()->execute(computeUVs);

    EXPECT_EQ(done[0], 1);
    EXPECT_EQ(uvs[0].size(), 3);
    EXPECT_EQ(done[1], 0);
    EXPECT_EQ(uvs[1].size(), 2);
    EXPECT_EQ(done[2], 1);
    ASSERT_EQ(uvs[2].size(), 4);
    // The square lies flat as it is: its corners stay a square in [0, 1].
    EXPECT_NEAR(vxLinear::distance(uvs[2][0], uvs[2][3]), std::sqrt(2.0), 1e-4);
    // Together with the diagonal above this fixes the size without fixing position or rotation,
    // which the flattening may choose.
    EXPECT_NEAR(vxLinear::distance(uvs[2][1], uvs[2][2]), std::sqrt(2.0), 1e-4);
}

}  // namespace
