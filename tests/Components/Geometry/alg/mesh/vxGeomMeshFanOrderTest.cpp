/*
 * Puts the triangles and vertices around one vertex into the order in which they follow each
 * other. Fan couples a mesh with its adjacency table, which the two deque-based functions walk
 * from a given start triangle; they return true when the fan closes on itself. sortAdjTris needs
 * no table and orders a given list of triangles by their corners alone.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshFanOrder.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshTriAdjacency.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxGeom::CompactMesh;
using vxGeomTest::meshOf;

// Vertex 0 surrounded by six counter-clockwise triangles (0, i, i + 1).
const std::vector<int> kClosedFan = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 1};
// The first three of them: vertex 0 lies on the boundary.
const std::vector<int> kOpenFan = {0, 1, 2, 0, 2, 3, 0, 3, 4};

// Seven vertices serve both fans: the hub 0 and the rim 1 to 6. The open fan leaves 5 and 6
// unused.
struct Fan {
    explicit Fan(const std::vector<int>& triangles) : mesh(meshOf(7, triangles))
    {
        // The table is created for the mesh and then filled, so the mesh must exist first.
        table = new vxGeom::MeshTriAdjTrisDynamic(*mesh);
        vxGeom::meshTriAdjTris(*mesh, *table);
    }
    vx::Reference<CompactMesh> mesh;
    vx::Reference<vxGeom::MeshTriAdjTrisDynamic> table;
};

std::vector<int> asVector(const std::deque<int>& q)
{
    return std::vector<int>(q.begin(), q.end());
}

TEST(vxGeomMeshFanOrder, AnInteriorVertexClosesItsFan)
{
    Fan fan(kClosedFan);
    std::deque<int> out;
    EXPECT_TRUE(vxGeom::meshAdjTrisSorted(*fan.mesh, *fan.table, 0, 2, out));
    // A closed fan has no natural beginning, so the result starts at the requested triangle 2 and
    // wraps from 5 to 0.
    EXPECT_EQ(asVector(out), (std::vector<int>{2, 3, 4, 5, 0, 1}));
    EXPECT_TRUE(vxGeom::meshAdjVerticesSorted(*fan.mesh, *fan.table, 0, 0, out));
    // Starting from triangle 0, (0, 1, 2), the list opens with 2, the corner before the hub in
    // cyclic order, and ends with 1. A closed fan has as many neighbours as triangles.
    EXPECT_EQ(asVector(out), (std::vector<int>{2, 3, 4, 5, 6, 1}));
}

TEST(vxGeomMeshFanOrder, ABoundaryVertexRunsFromEdgeToEdge)
{
    Fan fan(kOpenFan);
    // The leftover 99 shows that earlier content is replaced, not appended to.
    std::deque<int> out = {99};
    EXPECT_FALSE(vxGeom::meshAdjTrisSorted(*fan.mesh, *fan.table, 0, 1, out));
    // The start triangle 1 lies in the middle, yet the result begins at 0: an open fan is listed
    // from one boundary edge to the other.
    EXPECT_EQ(asVector(out), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(vxGeom::meshAdjVerticesSorted(*fan.mesh, *fan.table, 0, 1, out));
    // An open fan has one more neighbour than triangles, here 4 for 3.
    EXPECT_EQ(asVector(out), (std::vector<int>{1, 2, 3, 4}));
    // A start triangle outside the table yields nothing.
    EXPECT_FALSE(vxGeom::meshAdjTrisSorted(*fan.mesh, *fan.table, 0, 7, out));
    // The four entries of the previous call are cleared as well.
    EXPECT_TRUE(out.empty());
}

TEST(vxGeomMeshFanOrder, SortAdjTrisFollowsTheForwardWalk)
{
    vx::Reference<CompactMesh> mesh = meshOf(7, kClosedFan);
    const int shuffled[6] = {3, 5, 0, 1, 4, 2};
    vx::vector<int> out;
    vxGeom::sortAdjTris(0, 6, shuffled, mesh->getTriangles(), out);
    // The walk begins with the first list entry, 3, which is (0, 4, 5), and looks for the triangle
    // that continues at 5, which is 4, and so on around the hub.
    EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{3, 4, 5, 0, 1, 2}));

    // The open fan from its middle: the walk ends at the boundary and the
    // remaining triangle stays behind.
    const int open[3] = {1, 0, 2};
    vxGeom::sortAdjTris(0, 3, open, mesh->getTriangles(), out);
    // From (0, 2, 3) the walk reaches (0, 3, 4) and finds nothing that continues at 4. Triangle 0
    // lies behind the start and is added at the end, so no triangle is lost.
    EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{1, 2, 0}));

    // With no or one triangle there is nothing to order; the input is copied and the old output
    // replaced.
    for (int n : {0, 1}) {
        vxGeom::sortAdjTris(0, n, shuffled, mesh->getTriangles(), out);
        EXPECT_EQ(std::vector<int>(out.begin(), out.end()), std::vector<int>(shuffled, shuffled + n));
    }
}

}  // namespace
