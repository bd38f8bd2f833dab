/*
 * Checks the cutting of charts with two or three border loops into discs. The cuts are edge paths
 * that start at even spacing on the shorter loops and climb to the longest one, and the split
 * turns the regions between them into subsets. Helpers build ringed and holed meshes with a chosen
 * loop order, and a fixture takes the whole mesh as one chart, runs either stage and checks its
 * result. Paths are checked for their start, end and separation, pieces for covering the mesh and,
 * where expected, for being discs.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshChartCorrectionSplit.h"

#include "Components/Geometry/alg/mesh/vxGeomChartingTestSupport.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

using vxGeom::CompactMesh;
using Pieces = vx::list<vx::Reference<vxGeom::MeshSubset>>;

// A flat annulus of rings (radius, vertex count) around the origin, numbered
// ring by ring in the order given, facing +z.
vx::Reference<CompactMesh> makeRings(const std::vector<std::pair<double, int>>& rings)
{
    std::vector<float> xyz;
    std::vector<int> first;
    for (const auto& [radius, n] : rings) {
        first.push_back(static_cast<int>(xyz.size() / 3));
        for (int i = 0; i < n; ++i)
            xyz.insert(xyz.end(), {static_cast<float>(radius * std::cos(2 * M_PI * i / n)),
                                   static_cast<float>(radius * std::sin(2 * M_PI * i / n)), 0.0f});
    }
    std::vector<int> tris;
    auto add = [&](int a, int b, int c) {
        const float* p = xyz.data();
        // The z component of the cross product of ab and ac, positive when a, b, c run
        // counter-clockwise seen from +z.
        const double z = (p[3 * b] - p[3 * a]) * (p[3 * c + 1] - p[3 * a + 1]) -
                         (p[3 * b + 1] - p[3 * a + 1]) * (p[3 * c] - p[3 * a]);
        // Swaps the last two corners of a clockwise triangle, so the rings may be given from the
        // inside out or from the outside in.
        tris.insert(tris.end(), {a, z > 0 ? b : c, z > 0 ? c : b});
    };
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        const int na = rings[r].second, nb = rings[r + 1].second;
        const int a0 = first[r], b0 = first[r + 1];
        // Merge the two rings by angle, each step closing a triangle.
        for (int i = 0, j = 0; i < na || j < nb;) {
            // Steps along the ring whose next vertex comes first by angle, or along the only ring
            // that has steps left. For rings of 12 and 16 the first step is on the second ring, as
            // 1/16 is less than 1/12, and the next on the first, as 1/12 is less than 2/16. A pair
            // of rings yields na + nb triangles, here 28.
            if (i < na && (j == nb || double(i + 1) / na <= double(j + 1) / nb)) {
                add(a0 + i, a0 + (i + 1) % na, b0 + j % nb);
                ++i;
            } else {
                // Here j is still below nb and needs no wrapping, but i may have reached na.
                add(a0 + i % na, b0 + (j + 1) % nb, b0 + j);
                ++j;
            }
        }
    }
    return vxGeomTest::makeMesh(xyz, tris);
}

// A flat grid of width × height unit quads without the quads of the holes
// (x0, y0, x1, y1), renumbered so that the loops come in the order of
// `loopLengths` (each loop's vertices before the next, the rest after).
vx::Reference<CompactMesh> makeHoledGrid(int width, int height, const std::vector<std::array<int, 4>>& holes,
                                         const std::vector<int>& loopLengths)
{
    vx::Reference<CompactMesh> grid = vxGeomTest::makeGrid(width, height);
    const std::vector<int> all = vxGeomTest::trianglesOf(*grid);
    std::vector<int> tris;
    // Quad q owns the six indices from 6 * q on, its two triangles.
    for (int q = 0; q < width * height; ++q) {
        const int x = q % width, y = q / width;
        bool inHole = false;
        for (const auto& h : holes)
            inHole = inHole || (x >= h[0] && x < h[2] && y >= h[1] && y < h[3]);
        if (!inHole)
            tris.insert(tris.end(), all.begin() + 6 * q, all.begin() + 6 * q + 6);
    }
    // The grid's vertices are all kept for now, including those inside a hole that no triangle
    // uses any more.
    vx::Reference<CompactMesh> holed = vxGeomTest::makeMesh(vxGeomTest::positionsOf(*grid), tris);
    vxGeomTest::Charting tables(holed);
    vxGeom::MeshBoundaries loops;
    vxGeom::meshComputeBoundary(*holed, *tables.adjTris, *tables.adjVertices, loops);

    // The rank decides the new numbering: the place of the vertex's loop in loopLengths, then one
    // shared last rank for the other vertices in use. Unused vertices stay at -1.
    std::vector<int> rank(holed->getNumVertices(), -1);
    for (int v : tris)
        rank[v] = static_cast<int>(loopLengths.size());
    for (int i = 0; i < loops.size(); ++i) {
        // A loop whose length is not listed gets the end position, which is that same last rank.
        // Loops are told apart by length alone, so two of equal length would be numbered together.
        const int place = static_cast<int>(std::find(loopLengths.begin(), loopLengths.end(), loops.getLength(i)) -
                                           loopLengths.begin());
        for (const int* v = loops.getStart(i); v != loops.getEnd(i); ++v)
            rank[*v] = place;
    }
    // Within a rank the old order is kept, and vertices of rank -1 are never picked up. A hole of
    // 6 × 4 quads loses its 5 × 3 inner vertices this way. With no loop lengths given, the step
    // only drops unused vertices.
    std::vector<int> order;
    for (int r = 0; r <= static_cast<int>(loopLengths.size()); ++r)
        for (int v = 0; v < holed->getNumVertices(); ++v)
            if (rank[v] == r)
                order.push_back(v);
    std::vector<int> newIndex(holed->getNumVertices(), -1);
    std::vector<float> xyz;
    const std::vector<float> p = vxGeomTest::positionsOf(*holed);
    for (int v : order) {
        newIndex[v] = static_cast<int>(xyz.size() / 3);
        xyz.insert(xyz.end(), p.begin() + 3 * v, p.begin() + 3 * v + 3);
    }
    // Each index in use has a rank and therefore a new number, so no -1 can get into the
    // triangles.
    for (int& v : tris)
        v = newIndex[v];
    return vxGeomTest::makeMesh(xyz, tris);
}

// The whole mesh as the chart, with its loops.
struct Chart {
    explicit Chart(vx::Reference<CompactMesh> m) : mesh(m)
    {
        // The adjacency tables are needed only to trace the loops and go away with the
        // constructor.
        vxGeomTest::Charting tables(mesh);
        vxGeom::meshComputeBoundary(*mesh, *tables.adjTris, *tables.adjVertices, loops);
        std::vector<int> vertices(mesh->getNumVertices()), faces(mesh->getNumTriangles());
        for (int i = 0; i < static_cast<int>(vertices.size()); ++i)
            vertices[i] = i;
        for (int i = 0; i < static_cast<int>(faces.size()); ++i)
            faces[i] = i;
        chart = new vxGeom::MeshSubset(static_cast<int>(vertices.size()), vertices.data(),
                                       static_cast<int>(faces.size()), faces.data());
    }
    // Fills the paths without splitting anything. Without a polygon map, paths may use any
    // triangle edge.
    bool cuts(const vxGeom::Remap* polygons = nullptr)
    {
        return vxGeom::meshChartCorrectionCuts(*mesh, *chart, loops, polygons, paths);
    }
    // Works from the chart and its loops, not from the paths of an earlier call to cuts.
    bool split() { return vxGeom::meshChartCorrectionSplit(*mesh, *chart, loops, nullptr, pieces); }

    /// The vertex's position on the loop, -1 when it is not on it.
    int positionOn(int loop, int v) const
    {
        const int* at = std::find(loops.getStart(loop), loops.getEnd(loop), v);
        return at == loops.getEnd(loop) ? -1 : static_cast<int>(at - loops.getStart(loop));
    }
    // True when some triangle holds both vertices, which in a triangle mesh means that an edge
    // joins them.
    bool adjacent(int a, int b) const
    {
        for (int t = 0; t < mesh->getNumTriangles(); ++t) {
            const vxGeom::MeshTriangle& tri = mesh->getTriangles()[t];
            const bool hasA = tri[0] == a || tri[1] == a || tri[2] == a;
            if (hasA && (tri[0] == b || tri[1] == b || tri[2] == b))
                return true;
        }
        return false;
    }
    /// Each path is an edge path that meets the target loop only at its end,
    /// and no two paths share a vertex.
    void expectPathsClimbTo(int target) const
    {
        std::set<int> seen;
        for (const vx::vector<int>& path : paths) {
            ASSERT_GE(path.size(), 2);
            for (int i = 0; i < path.size(); ++i) {
                // The set is shared by all paths, so a vertex met twice fails whether it is within
                // one path or in two.
                EXPECT_TRUE(seen.insert(path[i]).second) << path[i];
                // Compares two truths: being on the target loop must coincide with being the last
                // vertex. It catches both a path that stops short and one that touches the target
                // early.
                EXPECT_EQ(positionOn(target, path[i]) >= 0, i + 1 == path.size()) << i;
                if (i > 0) {
                    EXPECT_TRUE(adjacent(path[i - 1], path[i])) << i;
                }
            }
        }
    }
    // One border loop and an Euler characteristic of 1 together mean a disc.
    void expectDiscPartition(int numPieces) const
    {
        EXPECT_EQ(pieces.size(), numPieces);
        EXPECT_EQ(vxGeomTest::partitionFaults(*mesh, pieces), 0);
        for (const vx::Reference<vxGeom::MeshSubset>& piece : pieces)
            EXPECT_EQ(vxGeomTest::loopsAndEuler(*mesh, vxGeomTest::facesOf(*piece)), std::make_pair(1, 1));
    }

    vx::Reference<CompactMesh> mesh;
    vx::Reference<vxGeom::MeshSubset> chart;
    vxGeom::MeshBoundaries loops;
    vx::vector<vx::vector<int>> paths;
    Pieces pieces;
};

TEST(vxGeomMeshChartCorrectionSplit, AnnulusIsCutFromItsShorterLoopHalfWayRoundIntoTwoDiscs)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, int>> rings;
        int shorter, longer;
    };
    const Case cases[] = {
        {"short loop first", {{1.0, 12}, {1.6, 16}, {2.2, 20}}, 0, 1},
        {"short loop second", {{2.2, 20}, {1.6, 16}, {1.0, 12}}, 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Chart c(makeRings(k.rings));
        ASSERT_EQ(c.loops.size(), 2);
        ASSERT_EQ(c.loops.getLength(k.shorter), 12);
        ASSERT_TRUE(c.cuts());
        ASSERT_EQ(c.paths.size(), 2);
        // The test leaves open where on the loop the first path starts and only fixes the second
        // one relative to it.
        const int first = c.positionOn(k.shorter, c.paths[0][0]);
        ASSERT_GE(first, 0);
        // Half of 12 is 6, counted round the loop, so a first path at position 8 would put the
        // second at 2.
        EXPECT_EQ(c.positionOn(k.shorter, c.paths[1][0]), (first + 6) % 12);
        c.expectPathsClimbTo(k.longer);

        ASSERT_TRUE(c.split());
        // An annulus has Euler characteristic 0, and each cut from border to border adds 1, so two
        // cuts give two discs.
        c.expectDiscPartition(2);
    }
}

TEST(vxGeomMeshChartCorrectionSplit, ThreeLoopsAreCutBySixPathsToTheLongestIntoFiveDiscs)
{
    // Loops of 10, 36 and 20 vertices: two holes in a 10 × 8 grid, the
    // outer rim numbered between them. Paths start on loop 0 at 0, 10/3 and
    // 20/3, on loop 2 at 0, 20/3 and 40/3, and climb to loop 1.
    Chart c(makeHoledGrid(10, 8, {{1, 1, 2, 5}, {3, 1, 9, 5}}, {10, 36, 20}));
    ASSERT_EQ(c.loops.size(), 3);
    ASSERT_EQ(c.loops.getLength(0), 10);
    ASSERT_EQ(c.loops.getLength(1), 36);
    ASSERT_TRUE(c.cuts());
    ASSERT_EQ(c.paths.size(), 6);
    const int loop[6] = {0, 0, 0, 2, 2, 2};
    // The even spacing is cut down to whole positions: 10/3 becomes 3, and 20/3 becomes 6 rather
    // than 7.
    const int position[6] = {0, 3, 6, 0, 6, 13};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(c.positionOn(loop[k], c.paths[k][0]), position[k]) << k;
    c.expectPathsClimbTo(1);

    ASSERT_TRUE(c.split());
    // A sheet with two holes has Euler characteristic -1; six separate cuts raise it to 5, one for
    // each disc.
    c.expectDiscPartition(5);
}

TEST(vxGeomMeshChartCorrectionSplit, PiecesBeyondTheExpectedFiveKeepTheirTriangles)
{
    // On this 6 × 6 grid with two holes the six paths enclose seven pieces.
    Chart c(makeHoledGrid(6, 6, {{2, 2, 3, 5}, {4, 1, 5, 5}}, {}));
    ASSERT_EQ(c.loops.size(), 3);
    ASSERT_TRUE(c.split());
    // Only the number of pieces and the partition are checked here, not that each piece is a disc.
    EXPECT_EQ(c.pieces.size(), 7);
    EXPECT_EQ(vxGeomTest::partitionFaults(*c.mesh, c.pieces), 0);
}

TEST(vxGeomMeshChartCorrectionSplit, RefusesOtherLoopCountsAndLoopsOutsideTheChart)
{
    Chart outside(makeRings({{1.0, 12}, {2.0, 12}}));
    // The loops stay at the accepted number of two, but the new chart lists no vertices, so the
    // refusal has to come from the loop vertices not being found in it.
    outside.chart =
        new vxGeom::MeshSubset(0, nullptr, 12, std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}.data());
    struct Case {
        const char* name;
        Chart* chart;
    };
    Chart disc(vxGeomTest::makeGrid(4, 4));
    Chart closed(vxGeomTest::makeOctahedron());
    // Three holes and the outer rim make four loops, one more than can be cut.
    Chart fourLoops(makeHoledGrid(9, 5, {{1, 1, 2, 4}, {3, 1, 5, 4}, {6, 1, 8, 4}}, {}));
    ASSERT_EQ(fourLoops.loops.size(), 4);
    for (const Case& k : {Case{"one loop", &disc}, Case{"no loop", &closed}, Case{"four loops", &fourLoops},
                          Case{"loop vertices outside the chart", &outside}}) {
        EXPECT_FALSE(k.chart->cuts()) << k.name;
        EXPECT_FALSE(k.chart->split()) << k.name;
        // A refused split must leave the list of pieces empty.
        EXPECT_EQ(k.chart->pieces.size(), 0) << k.name;
    }
}

TEST(vxGeomMeshChartCorrectionSplit, PolygonModeKeepsPathsOffTheInnerDiagonals)
{
    // A tube twisted by one segment per ring: each quad's diagonal runs
    // straight up, the steepest way, and triangles 2q and 2q + 1 are quad q.
    vx::Reference<CompactMesh> tube = vxGeomTest::makeParametricGrid(16, 6, true, false, [](double u, double v) {
        // One ring up adds 1/6 to v and so turns the tube back by 1/16, exactly one of its 16
        // segments.
        const double a = 2 * M_PI * (u - v * 6 / 16);
        return std::array<float, 3>{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)),
                                    static_cast<float>(2.0 * v)};
    });
    vxGeom::Remap quads;
    quads.resize(tube->getNumTriangles(), tube->getNumTriangles() / 2);
    for (int t = 0; t < tube->getNumTriangles(); ++t)
        quads.set(t, t / 2);
    // Counts the path steps that run along the diagonal of a quad.
    auto diagonals = [&](const vx::vector<vx::vector<int>>& paths) {
        int count = 0;
        for (const vx::vector<int>& path : paths)
            for (int i = 1; i < path.size(); ++i)
                for (int q = 0; q < quads.mNewCount; ++q) {
                    // An edge held by both triangles of one quad is its diagonal; an outer edge of
                    // the quad belongs to just one of them.
                    int holding = 0;
                    for (int t : {2 * q, 2 * q + 1}) {
                        const vxGeom::MeshTriangle& tri = tube->getTriangles()[t];
                        auto has = [&](int v) { return tri[0] == v || tri[1] == v || tri[2] == v; };
                        holding += has(path[i - 1]) && has(path[i]) ? 1 : 0;
                    }
                    count += holding == 2 ? 1 : 0;
                }
        return count;
    };
    Chart plain(tube);
    ASSERT_TRUE(plain.cuts());
    // Shows that the tube does tempt paths onto the diagonals; otherwise the zero expected below
    // would prove nothing.
    EXPECT_GT(diagonals(plain.paths), 0);
    Chart polygons(tube);
    ASSERT_TRUE(polygons.cuts(&quads));
    ASSERT_EQ(polygons.paths.size(), 2);
    EXPECT_EQ(diagonals(polygons.paths), 0);
    // Both rims have 16 vertices, and with equal lengths the second loop is the target.
    polygons.expectPathsClimbTo(1);
}

}  // namespace
