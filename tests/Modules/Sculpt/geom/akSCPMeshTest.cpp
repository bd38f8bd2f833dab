/*
 * Tests the sculpt mesh and the index types around it. A surface point on a seam has one copy in
 * each chart that meets there, or several in one chart; the clone groups link these copies and the
 * smallest index is the canonical one. The fixture builds six charts with the kinds of seam that
 * matter, and the tests look up canonical copies, clone lists, compact numbers and vertex data.
 * The last ones undo a destroyed mesh, spoil one invariant at a time to see it reported, and check
 * an empty mesh.
 */
#include "Modules/Sculpt/geom/akSCPMesh.h"

#include "Modules/Sculpt/geom/akSCPSuperVertex.h"
#include "Modules/Sculpt/geom/akSCPTestMeshes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using akSCP::GlobalIndex;

TEST(akSCPGlobalIndex, DefaultIsTheNoneMarkerAndPackingPutsTheChartLow)
{
    const GlobalIndex none;
    EXPECT_EQ(none.mChart, 0xFFFF);
    EXPECT_EQ(none.mLocal, 0);
    EXPECT_TRUE(none.isNone());

    const GlobalIndex v(3, 0x1234);
    // The local index fills the upper 16 bits and the chart the lower 16: 0x1234 shifted up, plus
    // 3, gives 0x12340003.
    EXPECT_EQ(v.packed(), 0x12340003u);
    EXPECT_EQ(GlobalIndex::unpack(0x12340003u), v);
}

TEST(akSCPGlobalIndex, OrdersByChartThenLocalIndex)
{
    struct Case {
        GlobalIndex a, b;
        bool less;
    };
    // The first pair shows that the chart decides before the local index, although 9 is greater
    // than 0. The last shows that equal indices are not less, as a strict ordering requires.
    const Case cases[] = {
        {{0, 9}, {1, 0}, true},  {{1, 0}, {0, 9}, false}, {{2, 3}, {2, 4}, true},
        {{2, 4}, {2, 3}, false}, {{2, 3}, {2, 3}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a < c.b, c.less) << c.a.mChart << "," << c.a.mLocal << " < " << c.b.mChart << "," << c.b.mLocal;
}

TEST(akSCPSuperVertex, TakesTheClonesOver)
{
    vx::vector<GlobalIndex> clones{{0, 1}, {2, 0}};
    const akSCP::SuperVertex corner(clones);
    // The constructor empties the caller's list instead of copying it.
    EXPECT_TRUE(clones.empty());
    ASSERT_EQ(corner.mClones.size(), 2);
    EXPECT_EQ(corner.mClones[1], GlobalIndex(2, 0));
}

namespace {

// Six charts. Chart c has four super vertices (chart 1: three) and inner
// vertices on some super edges, then two interior vertices. Seams:
//   - one surface point is super vertex 2 of chart 0, 1 of chart 2 and 3 of
//     chart 5;
//   - chart 3 passes one point twice (super vertices 0 and 2), chart 4 once;
//   - the inner vertices of chart 0's super edge 0 (locals 4, 5) are twins of
//     chart 5's (locals 5, 4: the edge runs the other way there);
//   - chart 1's inner vertex (local 3) lies on the open border.
class akSCPMesh : public scptest::TransactedMesh {
protected:
    void SetUp() override
    {
        mgr.startTransaction();
        mesh = build();
        mgr.commitTransaction();
    }

    // Also called by the invariant test for fresh meshes, so it leaves starting and committing a
    // transaction to its caller.
    vx::Reference<akSCP::Mesh> build()
    {
        std::vector<akSCP::Chart*> charts;
        // Chart 1 has 3 super and 1 inner vertex, a boundary of 4; the others have 4 and 2, a
        // boundary of 6. Two interior vertices each bring them to 6 and 8 vertices.
        for (int c = 0; c < 6; ++c)
            charts.push_back(c == 1 ? scptest::makeChart(mgr, c, {1, 0, 0}, 2)
                                    : scptest::makeChart(mgr, c, {2, 0, 0, 0}, 2));
        return scptest::makeMesh(
            mgr, charts, {{{0, 2}, {2, 1}, {5, 3}}, {{3, 2}, {3, 0}, {4, 1}}, {{0, 4}, {5, 5}}, {{0, 5}, {5, 4}}});
    }
};

TEST_F(akSCPMesh, TheSmallestCopyOfASeamPointIsCanonical)
{
    struct Case {
        GlobalIndex vertex, canonical;
    };
    const Case cases[] = {
        // A corner of three charts: the chart-0 copy.
        {{0, 2}, {0, 2}},
        {{2, 1}, {0, 2}},
        {{5, 3}, {0, 2}},
        // Two copies in one chart: the smaller local index.
        {{3, 2}, {3, 0}},
        {{3, 0}, {3, 0}},
        {{4, 1}, {3, 0}},
        // Twins inside a super edge.
        {{5, 5}, {0, 4}},
        {{5, 4}, {0, 5}},
        // Open border, a corner no other chart touches, interior vertices.
        {{1, 3}, {1, 3}},
        {{1, 0}, {1, 0}},
        {{2, 5}, {2, 5}},
        {{5, 7}, {5, 7}},
    };
    // isCanonical must agree with getCanonical: it is true exactly for the vertices that map to
    // themselves.
    for (const Case& c : cases) {
        EXPECT_EQ(mesh->getCanonical(c.vertex), c.canonical) << c.vertex.mChart << "," << c.vertex.mLocal;
        EXPECT_EQ(mesh->isCanonical(c.vertex), c.vertex == c.canonical) << c.vertex.mChart << "," << c.vertex.mLocal;
    }
}

TEST_F(akSCPMesh, AnInteriorVertexNeedsNoCloneList)
{
    // Interior vertices must not look at the clone groups: these have no
    // lists at all here.
    std::unique_ptr<akSCP::Sequence> groups = std::move(mesh->mCloneGroups);
    mesh->mCloneGroups = std::make_unique<akSCP::Sequence>();
    // Chart 2 has six boundary vertices and chart 1 has four, so locals 6 and 4 are the first
    // interior vertices, just past the last ones that have a clone list.
    EXPECT_TRUE(mesh->isCanonical({2, 6}));
    EXPECT_EQ(mesh->getCanonical({1, 4}), GlobalIndex(1, 4));
    // Puts the real groups back, so that the mesh is whole again when the fixture is taken down.
    mesh->mCloneGroups = std::move(groups);
}

TEST_F(akSCPMesh, CloneListsAreReachedPerChart)
{
    const akSCP::Sequence& groups = *mesh->mCloneGroups;
    const int list = groups.listOf({2, 1});
    EXPECT_EQ(list, 6 + 4 + 1);  // chart 0 has six boundary vertices, chart 1 four
    // A list leaves out the vertex it belongs to: (2, 1) names only the other two copies of its
    // point, in ascending order.
    ASSERT_EQ(groups.listLength(list), 2);
    EXPECT_EQ(groups.listStart(list)[0], GlobalIndex(0, 2));
    EXPECT_EQ(groups.listStart(list)[1], GlobalIndex(5, 3));
    // A vertex on the open border has a list like other boundary vertices, but an empty one.
    EXPECT_EQ(groups.listLength(groups.listOf({1, 3})), 0);
    EXPECT_GT(groups.getSizeInBytes(), 0);
}

TEST_F(akSCPMesh, CompactIndexNumbersVerticesChartMajor)
{
    const akSCP::CompactIndex index(*mesh);
    // Charts of 8, 6, 8, 8, 8 and 8 vertices.
    EXPECT_EQ(index.mTotal, 46);
    EXPECT_EQ(index.mChartStarts, (vx::vector<std::int32_t>{0, 8, 14, 22, 30, 38}));
    ASSERT_EQ(index.mToGlobal.size(), 46);
    for (int k = 0; k < index.mTotal; ++k)
        EXPECT_EQ(index.of(index.mToGlobal[k]), k);
    // Charts 0 and 1 take the numbers 0 to 13 with their 8 + 6 vertices, so 14 is the first vertex
    // of chart 2.
    EXPECT_EQ(index.mToGlobal[14], GlobalIndex(2, 0));
}

TEST_F(akSCPMesh, VertexLookUps)
{
    akSCP::Chart& chart = *mesh->mCharts[4];
    chart.mNormalData[3] = {0, 1, 0};
    vxLinear::PointFlt p;
    vxLinear::VectorFlt n;
    vxLinear::Point2Flt uv;
    akSCP::meshVertexPosition(*mesh, {4, 3}, p);
    // The charts are built with vertex i of chart c at (i, c, 0) and texture coordinates of a
    // hundredth of i and c, so (4, 3) gives (3, 4, 0) and (0.03, 0.04).
    EXPECT_EQ(p, vxLinear::PointFlt(3, 4, 0));
    akSCP::meshVertexPositionAndNormal(*mesh, {4, 3}, p, n);
    EXPECT_EQ(p, vxLinear::PointFlt(3, 4, 0));
    EXPECT_EQ(n, vxLinear::VectorFlt(0, 1, 0));
    akSCP::meshUV(*mesh, {4, 3}, uv);
    EXPECT_EQ(uv, vxLinear::Point2Flt(0.03f, 0.04f));
}

TEST_F(akSCPMesh, DestroyingTheMeshTakesItsChartsAlongAndUndoBringsThemBack)
{
    akSCP::Chart* chart = mesh->mCharts[2];
    // The raw pointer stays usable after the reset, because an undoable destruction keeps the
    // object in memory while the transaction can still be aborted.
    akSCP::Mesh* raw = mesh.get();
    mgr.startTransaction();
    mesh.reset();  // the last reference inside a transaction destroys it undoably
    EXPECT_FALSE(raw->isTxnExtant());
    EXPECT_FALSE(chart->isTxnExtant());
    mgr.abortTransaction();
    // Takes a reference again only after the abort has brought the mesh back.
    mesh = raw;
    EXPECT_TRUE(chart->isTxnExtant());
    EXPECT_TRUE(chart->mVertexObject->isTxnExtant());
    EXPECT_EQ(chart->mVertexData, chart->mVertexObject->data());
    EXPECT_EQ(chart->mVertexData[5].mX, 5.0f);
}

/// The entries of v's list in `sequence`, to spoil.
GlobalIndex* entries(akSCP::Sequence& sequence, GlobalIndex v)
{
    // listStart gives read-only access, so its offset is applied to the writable array instead.
    return sequence.mPoints.data() + (sequence.listStart(sequence.listOf(v)) - sequence.mPoints.data());
}

/// Gives the mesh an adjacency in which only `v` has neighbours.
void onlyNeighbours(akSCP::Mesh& m, GlobalIndex v, const std::vector<GlobalIndex>& neighbours)
{
    // Nested as chart, vertex, neighbours. Each vertex needs a list, even an empty one, for the
    // numbering of the lists to stay right.
    std::vector<std::vector<std::vector<GlobalIndex>>> lists;
    for (const akSCP::Chart* chart : m.mCharts)
        lists.emplace_back(chart->mNumVertices);
    lists[v.mChart][v.mLocal] = neighbours;
    scptest::fillSequence(*m.mAdjacency, lists);
}

TEST_F(akSCPMesh, BrokenInvariantsAreReported)
{
    using Mesh = akSCP::Mesh;
    // Each case names the change, makes it and gives a part of the expected report. The lambdas
    // capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* what;
        void (*spoil)(Mesh&);
        const char* report;
    };
    const Case cases[] = {
        {"chart count", [](Mesh& m) { m.mNumCharts = 5; }, "5 charts counted, 6 held"},
        {"chart number", [](Mesh& m) { m.mCharts[2]->mIndex = 3; }, "chart 2 numbered 3"},
        {"boundary count", [](Mesh& m) { m.mCharts[1]->mNumBoundary = 3; }, "chart 1: 3 boundary vertices"},
        {"stale positions", [](Mesh& m) { m.mCharts[0]->mVertexData = m.mCharts[1]->mVertexData; },
         "chart 0: the positions"},
        {"texture coordinates", [](Mesh& m) { m.mCharts[3]->mUVs.pop_back(); }, "chart 3: 7 texture coordinates"},
        {"faces of the other kind", [](Mesh& m) { m.mCharts[4]->mNumElements = 1; }, "chart 4: 0 triangles"},
        {"face beyond the chart",
         [](Mesh& m) {
             // Chart 4 has the locals 0 to 7, so 8 is the first index out of range. The count is
             // raised along with the list, or the face count would be reported instead.
             m.mCharts[4]->mTriangles.push_back({{0, 1, 8}});
             m.mCharts[4]->mNumElements = 1;
         },
         "chart 4: a face names no vertex"},
        {"clone groups not prepared", [](Mesh& m) { m.mCloneGroups->clearCaches(); }, "clone groups: not prepared"},
        {"one-sided clone",
         [](Mesh& m) {
             // The list of (2, 1) was (0, 2), (5, 3). It now names (5, 2), while (0, 2) still
             // lists (5, 3), so the copies disagree about their group.
             entries(*m.mCloneGroups, {2, 1})[1] = {5, 2};
         },
         "list different groups"},
        {"clone inside a chart",
         [](Mesh& m) {
             // Local 6 of chart 2 is its first interior vertex, and only boundary vertices can be
             // clones.
             entries(*m.mCloneGroups, {0, 2})[0] = {2, 6};
         },
         "(0, 2) lists (2, 6) as a clone, not a boundary vertex"},
        {"clones out of order",
         [](Mesh& m) {
             std::swap(entries(*m.mCloneGroups, {2, 1})[0], entries(*m.mCloneGroups, {2, 1})[1]);
         },
         "clones of (2, 1) are out of order"},
        {"clone elsewhere", [](Mesh& m) { m.mCharts[5]->mVertexData[3].mX += 1; }, "different positions"},
        {"clone normal", [](Mesh& m) { m.mCharts[2]->mNormalData[1].mZ = 0; }, "different normals"},
        {"twin on the open border", [](Mesh& m) { m.mCharts[0]->mGlobalBoundaryBits.setBit(4, true); },
         "(0, 4) has a twin, yet is marked"},
        {"face edge without neighbours",
         [](Mesh& m) {
             // The three vertices are in range, so the face itself passes; what is missing is its
             // edges in the adjacency.
             m.mCharts[2]->mTriangles.push_back({{6, 7, 0}});
             m.mCharts[2]->mNumElements = 1;
         },
         "chart 2: a face edge is missing"},
        {"one-sided neighbour",
         [](Mesh& m) {
             // The other lists are left empty, so (1, 5) does not name (1, 4) in return.
             onlyNeighbours(m, {1, 4}, {{1, 5}});
         },
         "(1, 4) lists (1, 5) as a neighbour, but not the other way round"},
        {"copy as a neighbour",
         [](Mesh& m) {
             // The canonical copy of (2, 1) is (0, 2), and neighbours have to be given by their
             // canonical copies.
             onlyNeighbours(m, {1, 4}, {{2, 1}});
         },
         "not a canonical copy"},
        {"compact index",
         [](Mesh& m) {
             // The index is built from the sound mesh first, so that only number 3, which belongs
             // to (0, 3), is wrong.
             m.mCompactIndex = std::make_unique<akSCP::CompactIndex>(m);
             m.mCompactIndex->mToGlobal[3] = {0, 4};
         },
         "compact index: number 3 names (0, 4)"},
    };
    for (const Case& c : cases) {
        mgr.startTransaction();
        // Each case spoils a fresh mesh, so the damage of one cannot show up in the report of the
        // next. The check before spoiling proves that the report comes from the change.
        mesh = build();
        EXPECT_TRUE(scptest::holdsInvariants(*mesh)) << c.what;
        c.spoil(*mesh);
        const std::string report = mesh->checkInvariants().asChar();
        EXPECT_NE(report.find(c.report), std::string::npos) << c.what << ": " << report;
        // Exchanges the spoiled mesh for a sound one before the commit, so that no broken mesh is
        // left for the next round or the teardown.
        mesh = build();
        mgr.commitTransaction();
    }
}

TEST(akSCPEmptyMesh, HasNoChartsEmptySequencesAndAnEmptyCompactIndex)
{
    akTXN::Manager mgr;
    mgr.startTransaction();
    vx::Reference<akSCP::Mesh> mesh = new akSCP::Mesh(mgr);
    EXPECT_EQ(mesh->mNumCharts, 0);
    ASSERT_TRUE(mesh->mAdjacency && mesh->mCloneGroups);
    EXPECT_EQ(mesh->mAdjacency->getNumRuns(), 0);
    EXPECT_EQ(mesh->mCloneGroups->getNumRuns(), 0);
    EXPECT_FALSE(mesh->mCompactIndex);
    // The invariants require the clone groups to be prepared, even when they hold no lists.
    mesh->mCloneGroups->prepareForAccess();
    const akSCP::CompactIndex index(*mesh);
    EXPECT_EQ(index.mTotal, 0);
    EXPECT_TRUE(index.mToGlobal.empty());
    EXPECT_TRUE(scptest::holdsInvariants(*mesh));
    // Releases the mesh while the transaction is still open, so that its destruction belongs to
    // the commit below.
    mesh.reset();
    mgr.commitTransaction();
}

}  // namespace
