/*
 * Turns small hand-made charts into compact meshes, line strips and triangle strips and compares
 * the results index by index. Charts come from the fixture's make, which numbers corners first,
 * then the inner vertices of the super edges, then interior vertices; tests that need faces fill
 * them in and set mNumElements to match. The helpers flatten mesh arrays into plain vectors so
 * that whole results compare at once. Quad splitting also depends on a global switch, which its
 * test flips and restores.
 */
#include "Modules/Sculpt/geom/alg/akSCPChartMeshes.h"

#include "Modules/Sculpt/geom/akSCPTestMeshes.h"
#include "Modules/Sculpt/geom/alg/akSCPTriStripChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace {

using Tri = std::array<int, 3>;

// Oriented triangles compared up to rotation.
Tri rotated(Tri t)
{
    // Bringing the smallest index to the front keeps the cyclic order, so (4, 2, 3) becomes (2, 3,
    // 4), while the flipped (2, 1, 0) becomes (0, 2, 1) and stays distinct from (0, 1, 2).
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
}

std::vector<Tri> trianglesOf(const vxGeom::CompactMesh& mesh)
{
    std::vector<Tri> out;
    for (int f = 0; f < mesh.getNumTriangles(); ++f)
        out.push_back({mesh.getTriangles()[f][0], mesh.getTriangles()[f][1], mesh.getTriangles()[f][2]});
    return out;
}

std::vector<std::vector<int>> lineStripsOf(const vxGeom::CompactMesh& mesh)
{
    std::vector<std::vector<int>> strips;
    // The points of the strips lie back to back in one array; the cursor moves on by each strip's
    // length to reach the next.
    const int* points = mesh.getLineStripPoints();
    for (int s = 0; s < mesh.getNumLineStrips(); ++s) {
        strips.emplace_back(points, points + mesh.getLineStripLengths()[s]);
        points += mesh.getLineStripLengths()[s];
    }
    return strips;
}

class akSCPChartMeshes : public scptest::LooseCharts {
protected:
    // One quad (0, 1, 2, 3) with the given corners and normals.
    akSCP::Chart* quad(const std::array<akSCP::Vertex, 4>& corners, const std::array<akSCP::Normal, 4>& normals)
    {
        akSCP::Chart* chart = make({0, 0, 0, 0}, 0, true);
        for (int k = 0; k < 4; ++k) {
            chart->mVertexData[k] = corners[k];
            chart->mNormalData[k] = normals[k];
        }
        chart->mQuads = {{{0, 1, 2, 3}}};
        chart->mNumElements = 1;
        return chart;
    }
};

TEST_F(akSCPChartMeshes, TriangleChartKeepsItsTrianglesAndOptionallyItsUVs)
{
    akSCP::Chart* chart = make({0, 0, 0}, 1);
    chart->mTriangles = {{{0, 1, 3}}, {{1, 2, 3}}, {{2, 0, 3}}};
    chart->mNumElements = 3;

    const auto plain = akSCP::chartToCompactMesh(*chart, false);
    ASSERT_EQ(plain->getNumVertices(), 4);
    EXPECT_EQ(plain->getVertices()[3].mX, 3.0f);
    EXPECT_EQ(plain->getUVs(), nullptr);
    EXPECT_EQ(trianglesOf(*plain), (std::vector<Tri>{{0, 1, 3}, {1, 2, 3}, {2, 0, 3}}));

    const auto textured = akSCP::chartToCompactMesh(*chart, true);
    ASSERT_NE(textured->getUVs(), nullptr);
    EXPECT_EQ(textured->getUVs()[2].mU, chart->mUVs[2].mU);
}

TEST_F(akSCPChartMeshes, QuadsSplitByTheSharedRule)
{
    const akSCP::Normal up{0, 0, 1};
    const float r3 = 1 / std::sqrt(3.0f);
    const akSCP::Normal alongAC{r3, r3, r3};  // leans along the a-c diagonal
    // Before scaling, the squared length is 1 + 1 + 0.01 = 2.01, so k makes the normal below unit
    // length.
    const float k = 1 / std::sqrt(2.01f);
    const akSCP::Normal alongBD{-k, k, 0.1f * k};  // leans along the b-d diagonal
    const std::array<akSCP::Vertex, 4> square{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
    const std::array<akSCP::Vertex, 4> lifted{{{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}}};
    // a and c coincide: the a-c diagonal has no length.
    const std::array<akSCP::Vertex, 4> pinched{{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}}};
    // a and b coincide: the corner planes through both do not exist.
    const std::array<akSCP::Vertex, 4> collapsed{{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 1, 0}}};
    struct Case {
        const char* name;
        std::array<akSCP::Vertex, 4> corners;
        std::array<akSCP::Normal, 4> normals;
        bool alt;
        bool alongBD;
    };
    // Without the switch, normals leaning along one diagonal select the other, and a tie or a zero
    // a-c diagonal gives a-c. With it, the fold counts: on the lifted quad the cosine between the
    // two triangle normals is 0.58 for a split along b-d and 0.5 along a-c, so b-d is flatter.
    const Case cases[] = {
        {"flat square, a tie", square, {up, up, up, up}, false, false},
        {"normals lean along a-c", square, {alongAC, up, alongAC, up}, false, true},
        {"normals lean along b-d", square, {up, alongBD, up, alongBD}, false, false},
        {"zero a-c diagonal", pinched, {alongAC, alongBD, alongAC, alongBD}, false, false},
        {"lifted corner by normals", lifted, {up, alongBD, up, alongBD}, false, false},
        {"lifted corner, flatter fold", lifted, {up, alongBD, up, alongBD}, true, true},
        {"degenerate corner triangle", collapsed, {up, up, up, up}, true, false},
    };
    for (const Case& c : cases) {
        if (c.alt)
            akSCP::toggleAltDiag();
        const auto mesh = akSCP::chartToCompactMesh(*quad(c.corners, c.normals), false);
        // The switch outlives the call, so a second toggle puts it back for the next case.
        if (c.alt)
            akSCP::toggleAltDiag();
        const std::vector<Tri> expected =
            c.alongBD ? std::vector<Tri>{{0, 1, 3}, {1, 2, 3}} : std::vector<Tri>{{0, 1, 2}, {0, 2, 3}};
        EXPECT_EQ(trianglesOf(*mesh), expected) << c.name;
    }
}

TEST_F(akSCPChartMeshes, FacesAsClosedLineStrips)
{
    akSCP::Chart* quads = make({0, 0, 0, 0}, 2, true);
    quads->mQuads = {{{0, 1, 4, 3}}, {{1, 2, 5, 4}}};
    quads->mNumElements = 2;
    // Each strip repeats its first vertex to close the face, and the edge 1-4 shared by the quads
    // is drawn in both.
    EXPECT_EQ(lineStripsOf(*akSCP::chartToCompactMeshAsLines(*quads)),
              (std::vector<std::vector<int>>{{0, 1, 4, 3, 0}, {1, 2, 5, 4, 1}}));

    akSCP::Chart* triangles = make({0, 0, 0}, 0);
    triangles->mTriangles = {{{2, 0, 1}}};
    triangles->mNumElements = 1;
    const auto lines = akSCP::chartToCompactMeshAsLines(*triangles);
    EXPECT_EQ(lines->getNumVertices(), 3);
    EXPECT_EQ(lineStripsOf(*lines), (std::vector<std::vector<int>>{{2, 0, 1, 2}}));
}

TEST_F(akSCPChartMeshes, BoundaryIsOneOpenStripInLoopOrder)
{
    struct Case {
        std::initializer_list<int> superEdges;
        std::vector<int> strip;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 1, 2}},
        {{2, 0, 1}, {0, 3, 4, 1, 2, 5}},
        {{0, 0, 3}, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        const auto mesh = akSCP::chartBoundaryToCompactMesh(*make(c.superEdges, 2));
        // The two interior vertices stay in the mesh though no strip uses them: {2, 0, 1} gives
        // six loop points and eight vertices.
        EXPECT_EQ(mesh->getNumVertices(), int(c.strip.size()) + 2);
        EXPECT_EQ(lineStripsOf(*mesh), std::vector<std::vector<int>>{c.strip});
    }
}

TEST_F(akSCPChartMeshes, TriangleStripsCoverEveryTriangleOnce)
{
    // A fan of six triangles around interior vertex 6, split into strips.
    akSCP::Chart* chart = make({0, 0, 0, 0, 0, 0}, 1);
    for (int k = 0; k < 6; ++k)
        chart->mTriangles.push_back({{akSCP::LocalIndex(k), akSCP::LocalIndex((k + 1) % 6), 6}});
    chart->mNumElements = 6;
    vxGeom::MeshSequenceShort strips;
    akSCP::triStripChart(*chart, strips);
    ASSERT_EQ(strips.getNumRuns(), 1);  // joined into one

    // A multiset keeps duplicates, so a triangle emitted twice fails the comparison.
    std::multiset<Tri> seen;
    for (int j = 0; j + 2 < strips.getNumPoints(); ++j) {
        // Three consecutive points form a triangle whose winding flips at odd positions, hence the
        // swap. Triples with a repeated index have no area and are left out.
        const int p = strips.mPoints[j], q = strips.mPoints[j + 1], r = strips.mPoints[j + 2];
        if (p != q && q != r && p != r)
            seen.insert(rotated(j % 2 ? Tri{q, p, r} : Tri{p, q, r}));
    }
    std::multiset<Tri> expected;
    for (const Tri& t : trianglesOf(*akSCP::chartToCompactMesh(*chart, false)))
        expected.insert(rotated(t));
    EXPECT_EQ(seen, expected);
}

TEST_F(akSCPChartMeshes, TriangleStripsOfAChartWithoutVerticesLeaveTheSequenceAlone)
{
    // The sequence starts with a run of its own, so clearing it or appending to it would show.
    const vx::vector<vx::vector<int>> runs{{1, 2, 3}};
    vxGeom::MeshSequenceShort strips(runs);
    akSCP::triStripChart(*make({}, 0), strips);
    ASSERT_EQ(strips.getNumRuns(), 1);
    ASSERT_EQ(strips.getNumPoints(), 3);
    EXPECT_EQ(strips.mPoints[2], 3);
}

}  // namespace
