/*
 * Checks that makeDisk opens a connected surface into a single disc in place, adding vertices
 * along the cut while the triangle count and corner positions stay the same. The tests build a
 * mesh, keep its indices or a rebuilt copy, run the cut and compare loops, genus, corner positions
 * and the order of the added vertices. Small meshes pin exact counts, including a part that does
 * not hold vertex 0. The last test covers the sorting of the triangles round one vertex on its
 * own.
 */
#include "Components/Geometry/alg/mesh/vxGeomCutSurface.h"

#include "Components/Geometry/alg/mesh/vxGeomChartingTestSupport.h"
#include "Components/Geometry/alg/mesh/vxGeomFlattenTestSupport.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshBoundary.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshGenus.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <tuple>

namespace {

using vxGeom::CompactMesh;

// Loop count and genus of the whole mesh.
std::pair<int, int> loopsAndGenus(const CompactMesh& mesh)
{
    // Each table feeds the next: triangles per vertex, then neighbours from those, then loops from
    // both, and the genus needs the loops.
    vxGeom::MeshAdjTris adjTris;
    vxGeom::MeshAdjVertices adjVertices;
    vxGeom::MeshBoundaries loops;
    vxGeom::meshAdjTris(mesh, adjTris);
    vxGeom::meshAdjVertices(mesh, adjTris, adjVertices);
    vxGeom::meshComputeBoundary(mesh, adjTris, adjVertices, loops);
    return {loops.size(), vxGeom::calculateMeshGenus(mesh, loops)};
}

std::vector<int> allFaces(const CompactMesh& mesh)
{
    std::vector<int> faces(mesh.getNumTriangles());
    std::iota(faces.begin(), faces.end(), 0);
    return faces;
}

using Position = std::tuple<float, float, float>;

// Compared as exact floats with no tolerance, so a split vertex must carry the very coordinates of
// its source.
Position positionOf(const CompactMesh& mesh, int v)
{
    const vxGeom::MeshVertex& p = mesh.getVertices()[v];
    return {p.mX, p.mY, p.mZ};
}

// Triangle t owns indices 3t to 3t + 2, so t = 40 drops 120 to 122. The vertices stay, which keeps
// the numbering; t must be a valid triangle.
vx::Reference<CompactMesh> withoutTriangle(const CompactMesh& mesh, int t)
{
    std::vector<int> tris = vxGeomTest::trianglesOf(mesh);
    tris.erase(tris.begin() + 3 * t, tris.begin() + 3 * t + 3);
    return vxGeomTest::makeMesh(vxGeomTest::positionsOf(mesh), tris);
}

// Holds a factory and not a mesh, because makeDisk changes its mesh in place.
struct NamedSurface {
    const char* name;
    std::function<vx::Reference<CompactMesh>()> make;
};

const NamedSurface kSurfaces[] = {
    {"octahedron", vxGeomTest::makeOctahedron},
    {"sphere", [] { return vxGeomTest::makeSphere(8); }},
    {"torus", [] { return vxGeomTest::makeTorus(24, 8, 2.0, 0.6); }},
    {"torus with a hole", [] { return withoutTriangle(*vxGeomTest::makeTorus(16, 6, 2.0, 0.6), 40); }},
    {"open cylinder", [] { return vxGeomTest::makeOpenCylinder(12, 4, 2.0); }},
    {"lumpy blob", vxGeomTest::makeLumpyBlob},
};

TEST(vxGeomCutSurface, ConnectedSurfacesBecomeDiscsWithoutMovingAnyCorner)
{
    for (const NamedSurface& s : kSurfaces) {
        vx::Reference<CompactMesh> mesh = s.make();
        const std::vector<int> before = vxGeomTest::trianglesOf(*mesh);
        // Rebuilt from copied positions and indices, so that it stays uncut for the comparisons
        // below.
        const vx::Reference<CompactMesh> original = vxGeomTest::makeMesh(vxGeomTest::positionsOf(*mesh), before);
        vxGeom::cutSurface().makeDisk(*mesh);

        EXPECT_EQ(loopsAndGenus(*mesh), std::make_pair(1, 0)) << s.name;
        // One loop and genus 0 give an Euler number of 2 - 2 * 0 - 1 = 1, so this confirms the
        // disc by a second count.
        EXPECT_EQ(vxGeomTest::loopsAndEuler(*mesh, allFaces(*mesh)), std::make_pair(1, 1)) << s.name;
        // Stops the test on a mismatch, since the loop below uses positions in after to index
        // before.
        ASSERT_EQ(mesh->getNumTriangles(), original->getNumTriangles()) << s.name;
        const std::vector<int> after = vxGeomTest::trianglesOf(*mesh);
        int moved = 0;
        for (int i = 0; i < static_cast<int>(after.size()); ++i)
            moved += positionOf(*mesh, after[i]) != positionOf(*original, before[i]);
        EXPECT_EQ(moved, 0) << s.name;

        // Copies follow the vertex they split, in ascending order of it.
        std::map<Position, int> firstAt;
        // Walking down lets the lowest index win where vertices share a position: of 7 and 3 at
        // one point, 3 is written last.
        for (int v = original->getNumVertices() - 1; v >= 0; --v)
            firstAt[positionOf(*original, v)] = v;
        std::vector<int> splitFrom;
        // Added vertices sit behind the original ones. The lookup throws if one lies where no
        // original vertex was, and several copies of one vertex give equal entries, which
        // is_sorted accepts.
        for (int v = original->getNumVertices(); v < mesh->getNumVertices(); ++v)
            splitFrom.push_back(firstAt.at(positionOf(*mesh, v)));
        EXPECT_TRUE(std::is_sorted(splitFrom.begin(), splitFrom.end())) << s.name;
    }
}

TEST(vxGeomCutSurface, OctahedronIsCutAlongTheStarOppositeVertexZero)
{
    // The four triangles at vertex 0 are the root; each reaches one of the
    // four at vertex 1, so the four edges at vertex 1 are cut. Vertex 1 lies
    // on four wedges and gets three copies; the star's tips keep theirs.
    vx::Reference<CompactMesh> mesh = vxGeomTest::makeOctahedron();
    vxGeom::cutSurface().makeDisk(*mesh);
    ASSERT_EQ(mesh->getNumVertices(), 9);
    for (int v = 6; v < 9; ++v)
        EXPECT_EQ(positionOf(*mesh, v), Position(-1, 0, 0)) << v;
    std::vector<int> uses(9, 0);
    for (int v : vxGeomTest::trianglesOf(*mesh))
        ++uses[v];
    // 8 triangles * 3 corners make 24 uses: 4 at each of the five unsplit vertices, and one each
    // at vertex 1 and its copies 6 to 8.
    EXPECT_EQ(uses, (std::vector<int>{4, 1, 4, 4, 4, 4, 1, 1, 1}));
}

TEST(vxGeomCutSurface, NothingToSplitLeavesTheMeshAsItWasApartFromTheNotice)
{
    // Every triangle holds vertex 0: the cut is the rim alone.
    vx::Reference<CompactMesh> mesh = vxGeomTest::makeHexagonFan();
    const std::vector<int> before = vxGeomTest::trianglesOf(*mesh);
    // Has to exist before the cut to record it; exactly one notice is expected although no vertex
    // is added.
    vxGeomTest::NoticeLog log(*mesh);
    vxGeom::cutSurface().makeDisk(*mesh);
    EXPECT_EQ(mesh->getNumVertices(), 7);
    EXPECT_EQ(vxGeomTest::trianglesOf(*mesh), before);
    EXPECT_EQ(log.types, (std::vector<int>{vxGeom::MeshModification::TopologyModified}));
}

TEST(vxGeomCutSurface, PartsApartFromVertexZeroKeepTheirVertices)
{
    vx::Reference<CompactMesh> first = vxGeomTest::makeOctahedron();
    std::vector<float> xyz = vxGeomTest::positionsOf(*first);
    std::vector<int> tris = vxGeomTest::trianglesOf(*first);
    // 6 vertices * 3 coordinates = 18. The bound is fixed because xyz grows inside the loop, and
    // only x is shifted, by 5.
    for (int i = 0; i < 18; ++i)
        xyz.push_back(xyz[i] + (i % 3 == 0 ? 5.0f : 0.0f));
    for (int i = 0; i < 24; ++i)
        tris.push_back(tris[i] + 6);
    vx::Reference<CompactMesh> mesh = vxGeomTest::makeMesh(xyz, tris);
    vxGeom::cutSurface().makeDisk(*mesh);
    const std::vector<int> after = vxGeomTest::trianglesOf(*mesh);
    EXPECT_EQ(std::vector<int>(after.begin() + 24, after.end()), std::vector<int>(tris.begin() + 24, tris.end()));
    // 12 vertices to begin with, plus the three copies the first octahedron gets; the second adds
    // none.
    EXPECT_EQ(mesh->getNumVertices(), 15);
}

TEST(vxGeomCutSurface, FansAreSortedAcrossSharedEdgesFromBorderToBorder)
{
    struct Case {
        const char* name;
        vx::Reference<CompactMesh> mesh;
        int vertex;
        bool open;
    };
    const Case cases[] = {
        {"closed fan", vxGeomTest::makeHexagonFan(), 0, false},
        {"open fan on a grid's edge", vxGeomTest::makeGrid(3, 3), 1, true},
        {"grid corner with two triangles", vxGeomTest::makeGrid(3, 3), 15, true},
    };
    for (const Case& c : cases) {
        const vxGeom::MeshTriangle* tris = c.mesh->getTriangles();
        vx::vector<int> fan;
        // Collected by descending triangle index, so the edge order checked below has to come from
        // the sort.
        for (int t = c.mesh->getNumTriangles() - 1; t >= 0; --t)
            for (int k = 0; k < 3; ++k)
                if (tris[t][k] == c.vertex)
                    fan.push_back(t);
        vxGeom::cutSurface().sortFanTriangles(c.vertex, fan, tris);

        // Step 1 gives the vertex after c.vertex in the triangle's winding, step 2 the one before
        // it. In (0, 2, 3) with vertex 2, they are 3 and 0.
        auto corner = [&](int t, int step) {
            for (int k = 0; k < 3; ++k)
                if (tris[t][k] == c.vertex)
                    return tris[t][(k + step) % 3];
            return -1;
        };
        // Neighbours in the fan share an edge at the vertex: where one triangle's winding comes
        // in, the next one's goes out.
        for (int j = 0; j + 1 < fan.size(); ++j)
            EXPECT_EQ(corner(fan[j + 1], 1), corner(fan[j], 2)) << c.name << " position " << j;
        // The first triangle's edge out of the vertex and the last one's edge
        // into it have no neighbour on an open fan, and meet on a closed one.
        const bool meet = corner(fan[0], 1) == corner(fan[fan.size() - 1], 2);
        EXPECT_EQ(meet, !c.open) << c.name;
    }
}

}  // namespace
