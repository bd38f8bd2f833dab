/*
 * Checks two forms of triangle adjacency built from the same mesh: a static table holding a set of
 * neighbours per triangle, and a dynamic one with a single neighbour slot per edge. The helpers
 * turn each form into nested vectors, so one table of cases can state both results. The dynamic
 * form has to be created for the mesh it is filled from.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshTriAdjacency.h"

#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxGeom::CompactMesh;
using vxGeomTest::meshOf;

std::vector<std::vector<int>> adjacencySetsOf(const vxGeom::MeshTriAdjTris& table)
{
    std::vector<std::vector<int>> sets;
    for (int t = 0; t < table.mSets.getNumSets(); ++t)
        sets.emplace_back(table.mSets.mItems.data() + table.mSets.setBegin(t),
                          table.mSets.mItems.data() + table.mSets.setEnd(t));
    return sets;
}

// Slot k belongs to the edge from corner k to the next corner, and -1 means no neighbour.
std::vector<std::vector<int>> linksOf(const vxGeom::MeshTriAdjTrisDynamic& table)
{
    std::vector<std::vector<int>> links;
    for (int t = 0; t < table.getNumTriangles(); ++t)
        links.push_back({table.neighbour(t, 0), table.neighbour(t, 1), table.neighbour(t, 2)});
    return links;
}

struct Case {
    const char* name;
    int numVertices;
    std::vector<int> triangles;
    std::vector<std::vector<int>> sets;   // static table
    std::vector<std::vector<int>> links;  // dynamic table
    bool manifold;
};

TEST(vxGeomMeshTriAdjacency, BuildsBothTables)
{
    // In the square, triangle 0 runs 2 to 0 on its edge 2 and triangle 1 runs 0 to 2 on its edge
    // 0, so they link. Two triangles running the shared edge the same way are neighbours only in
    // the static sets, yet the dynamic build still returns true.
    const Case cases[] = {
        {"square", 4, {0, 1, 2, 0, 2, 3}, {{1}, {0}}, {{-1, -1, 1}, {0, -1, -1}}, true},
        {"same direction", 4, {0, 1, 2, 1, 2, 3}, {{1}, {0}}, {{-1, -1, -1}, {-1, -1, -1}}, true},
        // Three triangles on edge 0-1: the third makes the dynamic form give up.
        {"three on an edge",
         5,
         {0, 1, 2, 1, 0, 3, 0, 1, 4},
         {{1, 2}, {0, 2}, {0, 1}},
         {{1, -1, -1}, {0, -1, -1}, {-1, -1, -1}},
         false},
        // (3, 3, 4) joins 3 and 4 on two edges: each neighbour listed twice.
        {"repeated corner",
         5,
         {3, 3, 4, 3, 4, 1, 4, 3, 0},
         {{1, 2, 1, 2}, {0, 0, 2}, {0, 0, 1}},
         {{-1, -1, 1}, {0, -1, -1}, {-1, -1, -1}},
         true},
        // A folded triangle holds one edge twice but never neighbours itself.
        {"folded", 5, {3, 4, 3}, {{}}, {{-1, -1, -1}}, true},
    };
    for (const Case& c : cases) {
        vx::Reference<CompactMesh> mesh = meshOf(c.numVertices, c.triangles);
        vxGeom::MeshTriAdjTris table;
        vxGeom::meshTriAdjTris(*mesh, table);
        EXPECT_EQ(adjacencySetsOf(table), c.sets) << c.name;

        vx::Reference<vxGeom::MeshTriAdjTrisDynamic> links = new vxGeom::MeshTriAdjTrisDynamic(*mesh);
        EXPECT_EQ(vxGeom::meshTriAdjTris(*mesh, *links), c.manifold) << c.name;
        EXPECT_EQ(linksOf(*links), c.links) << c.name;
    }
}

TEST(vxGeomMeshTriAdjacency, RefusesATableMadeForAnotherMesh)
{
    vx::Reference<CompactMesh> small = meshOf(3, {0, 1, 2});
    vx::Reference<CompactMesh> large = meshOf(4, {0, 1, 2, 0, 2, 3});
    vx::Reference<vxGeom::MeshTriAdjTrisDynamic> links = new vxGeom::MeshTriAdjTrisDynamic(*small);
    EXPECT_FALSE(vxGeom::meshTriAdjTris(*large, *links));
    // Edge 2 is the one the larger mesh shares, so a partly filled table would hold 1 here.
    EXPECT_EQ(links->neighbour(0, 2), -1);
}

}  // namespace
