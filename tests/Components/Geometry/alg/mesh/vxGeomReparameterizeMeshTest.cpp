/*
 * Checks vxGeom::reparameterizeMesh, which lays a surface out in the plane and stores the result
 * as UVs on the target mesh. The tests build a mesh, set the switches for compaction and cutting
 * and perhaps a starting guess, call flatten and then compare the UVs with known shapes or limits.
 * Failed runs must return false and leave both the UVs and the change notices alone. The last test
 * runs the longer path: it splits whole meshes into charts, extracts each chart as its own mesh
 * and flattens that.
 */
#include "Components/Geometry/alg/mesh/vxGeomReparameterizeMesh.h"

#include "Components/Geometry/alg/mesh/vxGeomChartingTestSupport.h"
#include "Components/Geometry/alg/mesh/vxGeomFlattenTestSupport.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshExtract.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

using vxGeom::CompactMesh;

// Returns a copy, two floats per vertex, so that it can be compared after the mesh has changed. A
// mesh without UVs gives an empty list.
std::vector<float> uvsOf(const CompactMesh& mesh)
{
    const float* uv = mesh.getUVsRaw();
    return uv ? std::vector<float>(uv, uv + 2 * mesh.getNumVertices()) : std::vector<float>();
}

vx::vector<vxLinear::Point2> guessOf(std::vector<double> uv)
{
    vx::vector<vxLinear::Point2> guess;
    // Takes the numbers in pairs; an odd one left at the end is dropped.
    for (int i = 0; i + 1 < static_cast<int>(uv.size()); i += 2)
        guess.push_back(vxLinear::Point2(uv[i], uv[i + 1]));
    return guess;
}

// The settings the body conversion flattens its charts with.
bool flattenChart(CompactMesh& mesh, const vx::vector<vxLinear::Point2>& guess = {})
{
    // All switches are set before flatten is called. With compaction and cutting off, the chart
    // has to be open already; an empty guess leaves the starting layout to the flattener.
    vxGeom::reparameterizeMesh flattener(mesh);
    flattener.enableMeshCompact(false);
    flattener.enableMeshCutSurface(false);
    flattener.setStopTolerance(1e-5);
    flattener.setInitialGuess(guess);
    return flattener.flatten();
}

// A grid of nx × ny unit quads whose interior quads [x0, x1) × [y0, y1) are
// left out, facing +z.
vx::Reference<CompactMesh> makeGridWithHole(int nx, int ny, int x0, int x1, int y0, int y1)
{
    vx::Reference<CompactMesh> grid = vxGeomTest::makeGrid(nx, ny);
    const std::vector<int> all = vxGeomTest::trianglesOf(*grid);
    std::vector<int> kept;
    // The source grid lists its quads row by row with six indices each, so q % nx is the column
    // and q / nx the row. On a 6 × 5 grid the hole [2, 4) × [2, 3) drops quads 14 and 15. That
    // hole is one quad high, so it has no vertex inside that would be left without a triangle.
    for (int q = 0; q < nx * ny; ++q)
        if (!(q % nx >= x0 && q % nx < x1 && q / nx >= y0 && q / nx < y1))
            kept.insert(kept.end(), all.begin() + 6 * q, all.begin() + 6 * q + 6);
    return vxGeomTest::makeMesh(vxGeomTest::positionsOf(*grid), kept);
}

// The side of a cylinder of radius 1 and height 1 rolled out of a grid: its
// last column lies on its first, as separate vertices, so that only a weld
// closes the seam.
vx::Reference<CompactMesh> makeSeamedCylinder()
{
    return vxGeomTest::makeParametricGrid(16, 4, false, false, [](double u, double v) {
        // The last column uses the angle 0 instead of 2 pi, because the sine of the rounded 2 pi
        // is not exactly 0. The two seam columns thus get identical coordinates.
        const double a = u < 1.0 ? 2.0 * M_PI * u : 0.0;
        return std::array<float, 3>{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)),
                                    static_cast<float>(v)};
    });
}

double distance3(const CompactMesh& m, int a, int b)
{
    const vxGeom::MeshVertex &p = m.getVertices()[a], &q = m.getVertices()[b];
    return std::hypot(p.mX - q.mX, p.mY - q.mY, p.mZ - q.mZ);
}

double distanceUV(const CompactMesh& m, int a, int b)
{
    const vxGeom::MeshUV &p = m.getUVs()[a], &q = m.getUVs()[b];
    return std::hypot(p.mU - q.mU, p.mV - q.mV);
}

TEST(vxGeomReparameterizeMesh, RightTriangleFromAGuessKeepsItsOrientation)
{
    struct Case {
        std::vector<int> triangle;
        std::vector<float> uvs;
    };
    // The triangle is 2 wide and 1 high, so fitting it into the unit square halves it. With the
    // second winding it is seen from behind: v is mirrored, which keeps the triangle's area in the
    // UV plane positive.
    const Case cases[] = {
        {{0, 1, 2}, {0, 0, 1, 0, 0.5f, 0.5f}},
        {{0, 2, 1}, {0, 0.5f, 1, 0.5f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        vx::Reference<CompactMesh> mesh = vxGeomTest::makeMesh({0, 0, 0, 2, 0, 0, 1, 1, 0}, c.triangle);
        vxGeomTest::NoticeLog log(*mesh);
        // The guess puts vertex 2 at (5, 5), far from its place, yet the result must have the
        // triangle's own shape.
        ASSERT_TRUE(flattenChart(*mesh, guessOf({0, 0, 2, 0, 5, 5}))) << c.triangle[1];
        const std::vector<float> uvs = uvsOf(*mesh);
        ASSERT_EQ(uvs.size(), 6u);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(uvs[i], c.uvs[i], 1e-6) << "winding " << c.triangle[1] << " entry " << i;
        // Exactly one notice is expected. Asserting that first also makes sure there is a mask to
        // read on the next line.
        ASSERT_EQ(log.types, (std::vector<int>{vxGeom::MeshModification::Other}));
        EXPECT_TRUE(log.modifiedMasks[0] & vxGeom::MeshModification::UVsBit);
    }
}

TEST(vxGeomReparameterizeMesh, FailuresLeaveTheTargetUntouched)
{
    struct Case {
        const char* name;
        std::function<vx::Reference<CompactMesh>()> make;
        std::vector<double> guess;
        bool cancel;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The octahedron fails here because cutting is switched off below; with default settings it
    // flattens, as a later test shows. The guess of the wrong size has three points for the four
    // vertices of the square.
    const Case cases[] = {
        {"triangle repeating a vertex",
         [] {
             return vxGeomTest::makeMesh({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 0, 2, 3, 2, 3, 3});
         },
         {},
         false},
        {"closed surface without the cut", vxGeomTest::makeOctahedron, {}, false},
        // Every triangle has zero area: nothing ties the free vertices down and
        // the layout has no extent across the line.
        {"collinear strip",
         [] {
             return vxGeomTest::makeMesh({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}, {0, 1, 2, 0, 2, 3});
         },
         {},
         false},
        {"guess with a NaN", vxGeomTest::makeSquare, {0, 0, 1, 0, nan, 1, 0, 1}, false},
        {"guess of the wrong size", vxGeomTest::makeSquare, {0, 0, 1, 0, 1, 1}, false},
        {"cancelled", [] { return vxGeomTest::makeGrid(4, 4); }, {}, true},
    };
    for (const Case& c : cases) {
        vx::Reference<CompactMesh> mesh = c.make();
        mesh->allocUVArray();
        // The value 7 lies outside the unit square that flattened UVs are fitted into, so even a
        // partial write would show.
        std::fill(mesh->getUVsRaw(), mesh->getUVsRaw() + 2 * mesh->getNumVertices(), 7.0f);
        const std::vector<float> before = uvsOf(*mesh);
        // Attached after the UV array is allocated and filled, so that the log holds notices from
        // flatten alone.
        vxGeomTest::NoticeLog log(*mesh);

        vxGeom::reparameterizeMesh flattener(*mesh);
        flattener.enableMeshCompact(false);
        flattener.enableMeshCutSurface(false);
        flattener.setInitialGuess(guessOf(c.guess));
        vxUtil::Progress progress;
        // Cancelled before the start, so the first time the flattener asks it must give up.
        if (c.cancel)
            progress.cancel();
        EXPECT_FALSE(flattener.flatten(progress)) << c.name;
        EXPECT_EQ(uvsOf(*mesh), before) << c.name;
        EXPECT_TRUE(log.types.empty()) << c.name;
    }
}

TEST(vxGeomReparameterizeMesh, GuessFollowsTheVerticesThroughTheWeld)
{
    // An unused copy of a grid vertex makes the weld renumber every vertex
    // (x before y). The guess, per target vertex, is the grid itself turned
    // by 30 degrees: a flat grid pinned there comes out as exactly that.
    vx::Reference<CompactMesh> grid = vxGeomTest::makeGrid(4, 3);
    std::vector<float> xyz = vxGeomTest::positionsOf(*grid);
    // Entries 21 to 23 are the coordinates of vertex 7. The copy becomes the last vertex and is in
    // no triangle, but it still needs its own entry in the guess and is checked like the others.
    xyz.insert(xyz.end(), {xyz[21], xyz[22], xyz[23]});
    vx::Reference<CompactMesh> mesh = vxGeomTest::makeMesh(xyz, vxGeomTest::trianglesOf(*grid));
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    std::vector<double> turned;
    for (int v = 0; v < mesh->getNumVertices(); ++v)
        turned.insert(turned.end(), {c * xyz[3 * v] - s * xyz[3 * v + 1], s * xyz[3 * v] + c * xyz[3 * v + 1]});

    // Compaction and cutting stay at their defaults here, unlike in flattenChart.
    vxGeom::reparameterizeMesh flattener(*mesh);
    flattener.setInitialGuess(guessOf(turned));
    ASSERT_TRUE(flattener.flatten());

    double umin = 1e9, vmin = 1e9, umax = -1e9, vmax = -1e9;
    for (int i = 0; i < static_cast<int>(turned.size()); i += 2) {
        umin = std::min(umin, turned[i]);
        umax = std::max(umax, turned[i]);
        vmin = std::min(vmin, turned[i + 1]);
        vmax = std::max(vmax, turned[i + 1]);
    }
    // One factor serves both axes so that the shape is kept, and the wider extent fills the range
    // from 0 to 1. Turned by 30 degrees, the 4 × 3 grid is about 4.96 wide and 4.60 high, so the
    // factor is about 0.201.
    const double scale = std::min(1 / (umax - umin), 1 / (vmax - vmin));
    const std::vector<float> uvs = uvsOf(*mesh);
    for (int v = 0; v < mesh->getNumVertices(); ++v) {
        EXPECT_NEAR(uvs[2 * v], scale * (turned[2 * v] - umin), 1e-4) << v;
        EXPECT_NEAR(uvs[2 * v + 1], scale * (turned[2 * v + 1] - vmin), 1e-4) << v;
    }
}

TEST(vxGeomReparameterizeMesh, FlatPatchesComeOutAsScaledCopiesOfThemselves)
{
    // Without a guess the patch is laid into its own plane; a flat patch
    // has a conformal map without distortion, so every distance shrinks by
    // one factor. A hole is filled for the solve and moves like the rest.
    struct Case {
        const char* name;
        std::function<vx::Reference<CompactMesh>()> make;
    };
    const Case cases[] = {
        {"grid with a hole", [] { return makeGridWithHole(6, 5, 2, 4, 2, 3); }},
        {"tilted grid",
         [] {
             vx::Reference<CompactMesh> m = vxGeomTest::makeGrid(5, 3);
             for (int v = 0; v < m->getNumVertices(); ++v) {
                 vxGeom::MeshVertex& p = m->getVertices()[v];
                 // The map is linear apart from the shift, so the patch stays flat. The grid's x
                 // axis goes to (0.6, 0, -0.8) and its y axis to (0.3, 0.8, 0.4), which are not
                 // perpendicular, so the patch is slightly sheared as well as tilted.
                 p.set(0.6f * p.mX + 0.3f * p.mY, 0.8f * p.mY, -0.8f * p.mX + 0.4f * p.mY + 2.0f);
             }
             return m;
         }},
    };
    for (const Case& c : cases) {
        vx::Reference<CompactMesh> mesh = c.make();
        ASSERT_TRUE(flattenChart(*mesh)) << c.name;
        // The factor is measured on one pair of vertices, since the test does not fix the size of
        // the layout, only that all sampled pairs share it.
        const double ratio = distanceUV(*mesh, 0, 1) / distance3(*mesh, 0, 1);
        // The steps of 3 and 2 thin out the pairs while still reaching across the whole patch.
        for (int a = 0; a < mesh->getNumVertices(); a += 3)
            for (int b = a + 1; b < mesh->getNumVertices(); b += 2)
                EXPECT_NEAR(distanceUV(*mesh, a, b), ratio * distance3(*mesh, a, b), 1e-4)
                    << c.name << " " << a << "-" << b;
    }
}

TEST(vxGeomReparameterizeMesh, AWeldThatClosesASeamIsUndoneOnlyWhenCompactionIsOff)
{
    // Welded, the rolled-out side is a tube; unwelded, its seam stays open
    // and the two copies of a seam vertex land on opposite sides.
    struct Case {
        bool compact;
        double seamGap;
    };
    // Rolled out, the side is about 6.24 long and 1 high. The length therefore fills the unit
    // square, and the two copies of a seam vertex end up 1 apart. When the weld is kept, both
    // copies take the same UV and the gap is 0.
    for (const Case& c : {Case{false, 1.0}, Case{true, 0.0}}) {
        vx::Reference<CompactMesh> mesh = makeSeamedCylinder();
        vxGeom::reparameterizeMesh flattener(*mesh);
        flattener.enableMeshCompact(c.compact);
        // Cutting is off in both cases, so the difference between them comes from compaction
        // alone.
        flattener.enableMeshCutSurface(false);
        ASSERT_TRUE(flattener.flatten()) << c.compact;
        // A row has 17 vertices for its 16 quads, so row 2 begins at vertex 34 and its seam
        // partner is 50.
        for (int row = 0; row <= 4; ++row)
            EXPECT_NEAR(distanceUV(*mesh, 17 * row, 17 * row + 16), c.seamGap, 1e-3) << c.compact << " row " << row;
    }
}

TEST(vxGeomReparameterizeMesh, ClosedAndHandledSurfacesAreCutOpenFirst)
{
    struct Case {
        const char* name;
        std::function<vx::Reference<CompactMesh>()> make;
    };
    const Case cases[] = {
        {"octahedron", vxGeomTest::makeOctahedron},
        {"torus", [] { return vxGeomTest::makeTorus(24, 8, 2.0, 0.6); }},
    };
    for (const Case& c : cases) {
        vx::Reference<CompactMesh> mesh = c.make();
        // Default settings, with cutting left on: the octahedron has no border at all, and the
        // torus has a handle besides.
        ASSERT_TRUE(vxGeom::reparameterizeMesh(*mesh).flatten()) << c.name;
        for (float x : uvsOf(*mesh)) {
            EXPECT_GE(x, 0.0f) << c.name;
            EXPECT_LE(x, 1.0f) << c.name;
        }
    }
}

TEST(vxGeomReparameterizeMesh, ChartsFlattenInsideTheSquareWithoutFoldsOrExcessStretch)
{
    for (const vxGeomTest::NamedMesh& m : vxGeomTest::chartingMeshes()) {
        vxGeomTest::Charting charting(m.make());
        ASSERT_TRUE(charting.chart()) << m.name;
        vx::list<vx::Reference<vxGeom::MeshSubset>> subsets;
        // The charts can be asked for only after chart() has succeeded, hence the assertion before
        // it.
        ASSERT_TRUE(charting.charting->getCharts(subsets)) << m.name;
        int i = 0;
        for (const vx::Reference<vxGeom::MeshSubset>& s : subsets) {
            const std::string chart = std::string(m.name) + " chart " + std::to_string(i++);
            CompactMesh piece;
            // Each chart becomes a mesh of its own, so its UVs do not touch those of the charted
            // mesh or of its neighbours.
            vxGeom::meshExtract(piece, *charting.mesh, *s);
            ASSERT_TRUE(flattenChart(piece)) << chart;
            // A triangle that is folded over has negative area in the UV plane and a collapsed one
            // has zero, so both fail.
            for (int t = 0; t < piece.getNumTriangles(); ++t)
                EXPECT_GT(vxGeomTest::uvArea2(piece, t), 0.0) << chart << " triangle " << t;
            for (float x : uvsOf(piece)) {
                EXPECT_GE(x, 0.0f) << chart;
                EXPECT_LE(x, 1.0f) << chart;
            }
            // The charting's limit: no direction stretched beyond 1.4 or
            // shrunk below 1 / 2.8.
            const std::pair<double, double> range = vxGeomTest::stretchRange(piece, vxGeomTest::textureScale(piece));
            EXPECT_LT(range.first, 1.4) << chart;
            EXPECT_GT(range.second, 1 / 2.8) << chart;
        }
    }
}

}  // namespace
