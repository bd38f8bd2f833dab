// Vertex-limited pieces and polygon-whole partitions.
#include "Components/Geometry/alg/mesh/vxGeomMeshPartition.h"
#include "Components/Geometry/alg/mesh/vxGeomPolygonalPartition.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriAdjacency.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"
#include "Components/Geometry/defn/mesh/vxGeomRemap.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using vxGeom::MeshSubset;

std::vector<vx::Reference<MeshSubset>> allPieces(const vxGeom::CompactMesh& mesh, int limit)
{
    vxGeom::MeshAdjTris adj;
    vxGeom::meshAdjTris(mesh, adj);
    vxGeom::MeshPartition partition(mesh, adj, limit);
    std::vector<vx::Reference<MeshSubset>> pieces;
    while (vx::Reference<MeshSubset> p = partition.nextSubMesh())
        pieces.push_back(p);
    return pieces;
}

std::vector<int> trianglesOf(const MeshSubset& s)
{
    return std::vector<int>(s.mTriangles, s.mTriangles + s.mNumTriangles);
}
std::vector<int> verticesOf(const MeshSubset& s)
{
    return std::vector<int>(s.mVertices, s.mVertices + s.mNumVertices);
}

TEST(vxGeomMeshPartition, LimitsAndComponents)
{
    vx::Reference<vxGeom::CompactMesh> octa = vxGeomTest::makeOctahedron();
    const auto one = allPieces(*octa, 100);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]->mNumTriangles, 8);
    EXPECT_EQ(one[0]->mNumVertices, 6);

    // Two separate triangles and a large limit: one piece with both.
    vx::Reference<vxGeom::CompactMesh> two =
        vxGeomTest::makeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 0, 0, 6, 0, 0, 5, 1, 0}, {0, 1, 2, 3, 4, 5});
    const auto both = allPieces(*two, 100);
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(trianglesOf(*both[0]), (std::vector<int>{0, 1}));

    EXPECT_TRUE(allPieces(*octa, 3).empty());

    // A limit of 6 stops each piece at three vertices: one triangle each.
    const auto singles = allPieces(*octa, 6);
    ASSERT_EQ(singles.size(), 8u);
    std::set<int> seen;
    for (const auto& p : singles) {
        EXPECT_EQ(p->mNumTriangles, 1);
        EXPECT_EQ(p->mNumVertices, 3);
        seen.insert(p->mTriangles[0]);
    }
    EXPECT_EQ(seen.size(), 8u);

    // Every triangle once, at most limit - 1 vertices a piece.
    std::multiset<int> counted;
    for (const auto& p : allPieces(*octa, 7)) {
        EXPECT_LE(p->mNumVertices, 6);
        for (int t : trianglesOf(*p))
            counted.insert(t);
    }
    EXPECT_EQ(counted, (std::multiset<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

struct PolygonFixture {
    // A strip of three quads, each split into two triangles: polygon q holds
    // triangles 2q and 2q + 1.
    vx::Reference<vxGeom::CompactMesh> mesh =
        vxGeomTest::makeMesh({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0, 3, 1, 0},
                             {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6});
    vxGeom::Remap polygonOf;
    vxGeom::MeshTriAdjTris triAdj;

    PolygonFixture()
    {
        mesh->resizePolyArrays(12, 3);
        const int quads[12] = {0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6};
        std::copy(quads, quads + 12, mesh->getPolyPoints());
        for (int q = 0; q < 3; ++q)
            mesh->getPolyLengths()[q] = 4;
        polygonOf.resize(6, 3);
        for (int t = 0; t < 6; ++t)
            polygonOf.set(t, t / 2);
        vxGeom::meshTriAdjTris(*mesh, triAdj);
    }

    static vx::list<vx::Reference<MeshSubset>> subsets(const std::vector<std::vector<int>>& groups)
    {
        vx::list<vx::Reference<MeshSubset>> list;
        for (const auto& g : groups)
            list.push_back(new MeshSubset(0, nullptr, static_cast<int>(g.size()), g.data()));
        return list;
    }
};

TEST(vxGeomPolygonalPartition, UnsplitPolygonsKeepTheSameSubsets)
{
    PolygonFixture f;
    // Subset 0 is not connected (quads 0 and 2) but splits no polygon.
    const auto input = PolygonFixture::subsets({{0, 1, 4, 5}, {2, 3}});
    const auto output = vxGeom::polygonalPartition(*f.mesh, f.polygonOf, f.triAdj, input);
    ASSERT_EQ(output.size(), 2);
    EXPECT_EQ(output.front().get(), input.front().get());
    EXPECT_EQ(output.back().get(), input.back().get());
}

TEST(vxGeomPolygonalPartition, SplitQuadMovesWholeAndSubsetsSplitIntoPieces)
{
    PolygonFixture f;
    // Quad 1 straddles; subset 1 loses or gains it, then subset 0 (quads 0,
    // 2 and maybe 1) is split into connected pieces.
    const auto input = PolygonFixture::subsets({{0, 1, 2, 4, 5}, {3}});
    const auto output = vxGeom::polygonalPartition(*f.mesh, f.polygonOf, f.triAdj, input);
    std::multiset<int> all;
    for (const auto& piece : output) {
        std::set<int> quads;
        for (int t : trianglesOf(*piece)) {
            quads.insert(t / 2);
            all.insert(t);
        }
        // Each quad whole within one piece, and each piece's vertices sorted
        // and exactly the corners of its triangles.
        for (int q : quads) {
            const auto tris = trianglesOf(*piece);
            EXPECT_EQ(std::count(tris.begin(), tris.end(), 2 * q) + std::count(tris.begin(), tris.end(), 2 * q + 1), 2);
        }
        std::set<int> corners;
        for (int t : trianglesOf(*piece))
            for (int k = 0; k < 3; ++k)
                corners.insert(f.mesh->getTriangles()[t][k]);
        EXPECT_EQ(verticesOf(*piece), std::vector<int>(corners.begin(), corners.end()));
    }
    EXPECT_EQ(all, (std::multiset<int>{0, 1, 2, 3, 4, 5}));
    // Either subset 0 takes quad 1 (one connected piece), or subset 1 does
    // (three pieces); an emptied subset yields none.
    EXPECT_TRUE(output.size() == 1 || output.size() == 3) << output.size();
}

}  // namespace
