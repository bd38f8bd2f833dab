/*
 * Checks how border loops are traced and how a genus follows from them, on small meshes whose
 * answers can be counted by hand. An indexed mesh first gets its triangle and vertex adjacency
 * tables, which the tracer reads together with the mesh; the loops it fills in then go to the
 * genus calculation. Further tests trace the border of a subset inside a larger mesh and the
 * border of a half-edge mesh, which needs no tables. Loops are compared exactly, so their starting
 * vertex, direction and order all count.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshBoundary.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshGenus.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxGeom::CompactMesh;
using vxGeomTest::meshOf;
using Loops = std::vector<std::vector<int>>;

// Copies the loops into nested standard vectors, so that a whole result can be compared and
// printed by one assertion.
Loops loopsOf(const vxGeom::MeshBoundaries& b)
{
    Loops loops;
    for (int i = 0; i < b.size(); ++i)
        loops.emplace_back(b.getStart(i), b.getEnd(i));
    return loops;
}

struct Tables {
    // The triangle table has to be filled first, because the vertex table is built from it.
    explicit Tables(const CompactMesh& mesh)
    {
        vxGeom::meshAdjTris(mesh, tris);
        vxGeom::meshAdjVertices(mesh, tris, vertices);
    }
    vxGeom::MeshAdjTris tris;
    vxGeom::MeshAdjVertices vertices;
};

// An n × n grid of quads on a torus: closed, every vertex of valence six.
std::vector<int> torus(int n)
{
    std::vector<int> tris;
    // Both indices wrap round, so the quads of the last row and column join up with the first and
    // no border edge is left.
    auto at = [n](int i, int j) { return (i % n) * n + j % n; };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const int quad[6] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)};
            tris.insert(tris.end(), quad, quad + 6);
        }
    }
    return tris;
}

// A square ring: outer corners 0-3 counter-clockwise, inner corners 4-7.
const std::vector<int> kAnnulus = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};

struct BoundaryCase {
    const char* name;
    int numVertices;
    std::vector<int> triangles;
    Loops loops;
    // The expected genus, with -1 where the calculation must refuse to give one.
    int genus;
};

TEST(vxGeomMeshBoundary, LoopsAndGenus)
{
    const BoundaryCase cases[] = {
        {"single triangle", 3, {1, 2, 0}, {{0, 1, 2}}, 0},
        {"clockwise from its smallest corner", 3, {0, 2, 1}, {{0, 2, 1}}, 0},
        {"square", 4, {0, 1, 2, 0, 2, 3}, {{0, 1, 2, 3}}, 0},
        // Vertex 0 is used by no triangle; two pieces and a loose vertex give
        // chi 5, no genus.
        {"two triangles and a loose vertex", 7, {4, 5, 6, 1, 3, 2}, {{1, 3, 2}, {4, 5, 6}}, -1},
        {"tetrahedron", 4, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3}, {}, 0},
        {"torus", 9, torus(3), {}, 1},
        {"annulus", 8, kAnnulus, {{0, 1, 2, 3}, {4, 7, 6, 5}}, 0},
    };
    for (const BoundaryCase& c : cases) {
        vx::Reference<CompactMesh> mesh = meshOf(c.numVertices, c.triangles);
        Tables tables(*mesh);
        vx::Reference<vxGeom::MeshBoundaries> loops = new vxGeom::MeshBoundaries;
        vxGeom::meshComputeBoundary(*mesh, tables.tris, tables.vertices, *loops);
        // Each loop starts at its smallest vertex and keeps the direction of its triangles, and
        // the loops are ordered by that first vertex. The triangle {1, 2, 0} therefore gives 0, 1,
        // 2, while {0, 2, 1} gives 0, 2, 1.
        EXPECT_EQ(loopsOf(*loops), c.loops) << c.name;
        // Each loop counts as a missing face when the genus is worked out. The annulus has 8
        // vertices, 16 edges and 8 triangles, which sum to 0; its two loops bring chi to 2, hence
        // genus 0. The torus has 9 - 27 + 18 = 0 and no loops, hence genus 1.
        EXPECT_EQ(vxGeom::calculateMeshGenus(*mesh, *loops), c.genus) << c.name;
    }
}

TEST(vxGeomMeshBoundary, EdgeQueries)
{
    vx::Reference<CompactMesh> mesh = meshOf(4, {0, 1, 2, 0, 2, 3});
    Tables tables(*mesh);
    EXPECT_TRUE(vxGeom::Boundary::hasEdge(*mesh, tables.tris, 0, 2));
    EXPECT_TRUE(vxGeom::Boundary::hasEdge(*mesh, tables.tris, 2, 0));
    // Edges are directed. The diagonal is found both ways because its two triangles run along it
    // in opposite directions, but the border edge between 0 and 1 is only used from 0 to 1.
    EXPECT_FALSE(vxGeom::Boundary::hasEdge(*mesh, tables.tris, 1, 0));
    int next = -1;
    EXPECT_TRUE(vxGeom::Boundary::walkBoundary(2, next, *mesh, tables.tris, tables.vertices));
    EXPECT_EQ(next, 3);
}

TEST(vxGeomMeshBoundary, GenusRejectsUnusableInput)
{
    vx::Reference<CompactMesh> mesh = meshOf(3, {0, 1, 2});
    vx::Reference<vxGeom::MeshBoundaries> loops = new vxGeom::MeshBoundaries;
    vx::vector<vx::vector<int>> runs;
    runs.push_back(vx::vector<int>{0, 1});
    vxGeom::MeshSequence twoVertices(runs);
    // The run of two vertices is swapped straight into the loops, since no border traced from a
    // triangle would be that short.
    loops->mLoops.mPoints.swap(twoVertices.mPoints);
    loops->mLoops.mLengths.swap(twoVertices.mLengths);
    // A loop of fewer than three vertices cannot bound a face, so no genus is given.
    EXPECT_EQ(vxGeom::calculateMeshGenus(*mesh, *loops), -1);

    vx::Reference<vxGeom::MeshBoundaries> none = new vxGeom::MeshBoundaries;
    EXPECT_EQ(vxGeom::calculateMeshGenus(*mesh, 0, 3, *none), -1);
    // Two closed spheres' worth of counts: chi 4, a negative genus.
    EXPECT_EQ(vxGeom::calculateMeshGenus(*mesh, 8, 8, *none), -1);
    // chi 3 truncates to genus 0.
    EXPECT_EQ(vxGeom::calculateMeshGenus(*mesh, 1, 3, *none), 0);
}

TEST(vxGeomMeshBoundary, SubsetLoops)
{
    // Vertex 0 surrounded by six triangles (0, i, i + 1); subset 0 holds the
    // first three, subset 1 the others.
    vx::Reference<CompactMesh> mesh = meshOf(7, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 1});
    Tables tables(*mesh);
    // Maps each triangle to the subset that holds it, here six triangles to two subsets.
    vxGeom::Remap membership;
    membership.resize(6, 2);
    for (int t = 0; t < 6; ++t)
        membership.set(t, t / 3);
    // Pairs of vertex and subset. Vertices 0, 1 and 4 lie on the seam and so appear once for each
    // subset.
    const int pairs[] = {0, 0, 0, 1, 1, 0, 1, 1, 2, 0, 3, 0, 4, 0, 4, 1, 5, 1, 6, 1};
    vxGeom::ArrayOfSets vertexSubsets;
    vertexSubsets.assignFromPairs(7, 10, pairs);

    const int first[5] = {0, 1, 2, 3, 4};
    const int firstTris[3] = {0, 1, 2};
    vx::Reference<vxGeom::MeshSubset> subset = new vxGeom::MeshSubset(5, first, 3, firstTris);
    vx::Reference<vxGeom::MeshBoundaries> loops = new vxGeom::MeshBoundaries;
    vxGeom::meshComputeSubsetBoundary(*mesh, *subset, 0, tables.tris, tables.vertices, vertexSubsets, membership,
                                      *loops);
    // Vertex 0 is interior to the mesh but on the border of the subset, because the edges 0 to 1
    // and 4 to 0 have their other triangle in subset 1.
    EXPECT_EQ(loopsOf(*loops), (Loops{{0, 1, 2, 3, 4}}));

    const int second[5] = {5, 4, 6, 0, 1};
    const int secondTris[3] = {3, 4, 5};
    subset = new vxGeom::MeshSubset(5, second, 3, secondTris);
    vxGeom::meshComputeSubsetBoundary(*mesh, *subset, 1, tables.tris, tables.vertices, vertexSubsets, membership,
                                      *loops);
    // The loop starts at 5, the first vertex the subset lists, and not at the smallest. It holds
    // vertex numbers of the mesh, and it replaces the loop left over from the first subset.
    EXPECT_EQ(loopsOf(*loops), (Loops{{5, 6, 1, 0, 4}}));
}

TEST(vxGeomMeshBoundary, HalfEdgeLoops)
{
    vx::Reference<vxGeom::TopoMesh> mesh = new vxGeom::TopoMesh;
    vxGeom::TopoMeshVertex a = mesh->allocVertex({0, 0, 0});
    vxGeom::TopoMeshVertex b = mesh->allocVertex({1, 0, 0});
    vxGeom::TopoMeshVertex c = mesh->allocVertex({0, 1, 0});
    vxGeom::TopoMeshVertex d = mesh->allocVertex({1, 1, 0});
    mesh->allocTriangle(a, b, c);
    mesh->allocTriangle(c, b, d);
    vx::vector<vx::vector<vxGeom::TopoMeshEdge>> loops;
    // Starts with too many loops, to show that the result is cut down to the number found.
    loops.resize(3);
    vxGeom::meshComputeBoundary(*mesh, loops);
    ASSERT_EQ(loops.size(), 1);
    std::vector<vxGeom::TopoMeshVertexData*> origins;
    for (const vxGeom::TopoMeshEdge& e : loops[0]) {
        EXPECT_FALSE(e->mTwin);
        origins.push_back(e->mOrigin);
    }
    // The shared edge between b and c has a twin on both sides and is left out, so the walk goes
    // a, b, d, c round the outside.
    EXPECT_EQ(origins, (std::vector<vxGeom::TopoMeshVertexData*>{a.mData, b.mData, d.mData, c.mData}));

    vx::Reference<vxGeom::TopoMesh> empty = new vxGeom::TopoMesh;
    vxGeom::meshComputeBoundary(*empty, loops);
    // A mesh without triangles must also clear what the previous call left in the output.
    EXPECT_EQ(loops.size(), 0);
}

}  // namespace
