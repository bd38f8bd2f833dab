#include "Components/Geometry/alg/mesh/vxGeomCutRegion.h"

#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Geometry/alg/mesh/vxGeomChartingTestSupport.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTwin.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMesh.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <map>

namespace {

using vxGeom::CompactMesh;
using vxGeom::CutRegion;

// A compact mesh as a half-edge mesh, vertices and faces in index order,
// with the way back from faces to triangle indices.
struct RegionCase {
    explicit RegionCase(vx::Reference<CompactMesh> m) : compact(m)
    {
        std::vector<vxGeom::TopoMeshVertex> vertices;
        for (int v = 0; v < m->getNumVertices(); ++v) {
            const vxGeom::MeshVertex& p = m->getVertices()[v];
            vertices.push_back(topo.allocVertex(vxLinear::Point(p.mX, p.mY, p.mZ)));
        }
        for (int t = 0; t < m->getNumTriangles(); ++t) {
            const vxGeom::MeshTriangle& tri = m->getTriangles()[t];
            faceIndex[topo.allocTriangle(vertices[tri[0]], vertices[tri[1]], vertices[tri[2]])] = t;
        }
        // Faces made one by one miss some twins next to holes; pair them as
        // the conversion from a compact mesh does.
        vxGeom::meshTwin(topo);
    }

    /// Each piece's triangles, sorted; pieces in output order.
    std::vector<std::vector<int>> pieceFaces(const vx::vector<vxGeom::TopoMeshFaceSet>& pieces) const
    {
        std::vector<std::vector<int>> out;
        for (const vxGeom::TopoMeshFaceSet& piece : pieces) {
            out.emplace_back();
            for (vxGeom::TopoMeshFace f : piece)
                out.back().push_back(faceIndex.at(f));
            std::sort(out.back().begin(), out.back().end());
        }
        return out;
    }

    vx::Reference<CompactMesh> compact;
    vxGeom::TopoMesh topo;
    std::map<vxGeom::TopoMeshFace, int> faceIndex;
};

// Several meshes side by side, each moved along x by its offset.
vx::Reference<CompactMesh> sideBySide(const std::vector<std::pair<vx::Reference<CompactMesh>, float>>& parts)
{
    std::vector<float> xyz;
    std::vector<int> tris;
    for (const auto& [mesh, dx] : parts) {
        const int offset = static_cast<int>(xyz.size() / 3);
        const std::vector<float> p = vxGeomTest::positionsOf(*mesh);
        for (int i = 0; i < static_cast<int>(p.size()); ++i)
            xyz.push_back(p[i] + (i % 3 == 0 ? dx : 0.0f));
        for (int v : vxGeomTest::trianglesOf(*mesh))
            tris.push_back(v + offset);
    }
    return vxGeomTest::makeMesh(xyz, tris);
}

// A 12 × 5 grid of unit quads with three single-quad holes along its middle
// row, at columns 2, 5 and 9.
vx::Reference<CompactMesh> makeGridWithThreeHoles()
{
    vx::Reference<CompactMesh> grid = vxGeomTest::makeGrid(12, 5);
    const std::vector<int> all = vxGeomTest::trianglesOf(*grid);
    std::vector<int> kept;
    for (int q = 0; q < 60; ++q)
        if (!(q / 12 == 2 && (q % 12 == 2 || q % 12 == 5 || q % 12 == 9)))
            kept.insert(kept.end(), all.begin() + 6 * q, all.begin() + 6 * q + 6);
    return vxGeomTest::makeMesh(vxGeomTest::positionsOf(*grid), kept);
}

double distance(vxGeom::TopoMeshVertex a, vxGeom::TopoMeshVertex b)
{
    return std::hypot(a->mPoint[0] - b->mPoint[0], a->mPoint[1] - b->mPoint[1], a->mPoint[2] - b->mPoint[2]);
}

void expectDiscsCoveringEveryFace(const RegionCase& r, const vx::vector<vxGeom::TopoMeshFaceSet>& pieces, int expected,
                                  const char* name)
{
    const std::vector<std::vector<int>> faces = r.pieceFaces(pieces);
    ASSERT_EQ(static_cast<int>(faces.size()), expected) << name;
    std::vector<int> all;
    for (const std::vector<int>& piece : faces) {
        EXPECT_EQ(vxGeomTest::loopsAndEuler(*r.compact, piece), std::make_pair(1, 1)) << name;
        all.insert(all.end(), piece.begin(), piece.end());
    }
    std::sort(all.begin(), all.end());
    std::vector<int> every(r.compact->getNumTriangles());
    for (int t = 0; t < static_cast<int>(every.size()); ++t)
        every[t] = t;
    EXPECT_EQ(all, every) << name;
}

TEST(vxGeomCutRegion, RegionsWithFewerThanTwoLoopsComeBackWholePerPart)
{
    struct Case {
        const char* name;
        std::function<vx::Reference<CompactMesh>()> make;
        int pieces;
    };
    const Case cases[] = {
        {"disc", [] { return vxGeomTest::makeGrid(4, 3); }, 1},
        {"closed surface", vxGeomTest::makeOctahedron, 1},
        {"closed surface beside a disc",
         [] {
             return sideBySide({{vxGeomTest::makeOctahedron(), 0.0f}, {vxGeomTest::makeGrid(2, 2), 3.0f}});
         },
         2},
    };
    for (const Case& c : cases) {
        RegionCase r(c.make());
        CutRegion region(r.topo);
        vx::vector<vxGeom::TopoMeshFaceSet> pieces;
        ASSERT_EQ(region.cutIt(pieces), 1) << c.name;
        EXPECT_EQ(pieces.size(), c.pieces) << c.name;
        int faces = 0;
        for (const vxGeom::TopoMeshFaceSet& piece : pieces)
            faces += piece.size();
        EXPECT_EQ(faces, r.compact->getNumTriangles()) << c.name;
        for (const vxGeom::RegionBoundary& loop : region.getBoundaries())
            EXPECT_TRUE(loop.mCuts.empty()) << c.name;
    }
}

TEST(vxGeomCutRegion, TheFieldAlongATubeRisesLinearlyFromSourceToTarget)
{
    // The height is harmonic on a cylinder: the field is the height measured
    // from the source loop, as a fraction of the tube's length.
    RegionCase r(vxGeomTest::makeOpenCylinder(16, 6, 2.0));
    CutRegion region(r.topo);
    region.preprocess();
    vxUtil::BitField targets(2);
    targets.setBit(1, true);
    region.setupScalarField(0, targets);
    const double sourceZ = region.getBoundaries()[0].mVertices[0]->mPoint[2];
    for (vxGeom::TopoMeshVertex v = r.topo.firstVertex(); v; v = v->mNext)
        EXPECT_NEAR(region.getField(v), std::fabs(v->mPoint[2] - sourceZ) / 2.0, 1e-6);
}

TEST(vxGeomCutRegion, TubesFallIntoTwoDiscs)
{
    struct Case {
        const char* name;
        int segments, rings;
    };
    // With one ring every vertex lies on a loop and no field is solved.
    for (const Case& c : {Case{"tube", 16, 6}, Case{"one ring", 8, 1}}) {
        RegionCase r(vxGeomTest::makeOpenCylinder(c.segments, c.rings, 2.0));
        CutRegion region(r.topo);
        vx::vector<vxGeom::TopoMeshFaceSet> pieces;
        ASSERT_EQ(region.cutIt(pieces), 1) << c.name;
        expectDiscsCoveringEveryFace(r, pieces, 2, c.name);

        // The closing cut leaves loop 1 halfway round from where the first
        // cut arrived.
        const vx::vector<vxGeom::RegionBoundary>& loops = region.getBoundaries();
        ASSERT_EQ(loops[0].mCuts.size(), 2) << c.name;
        ASSERT_EQ(loops[1].mCuts.size(), 2) << c.name;
        const int m = loops[1].mVertices.size();
        EXPECT_EQ(loops[1].mCuts[1].mOwnIndex, (loops[1].mCuts[0].mOwnIndex + m / 2) % m) << c.name;
        EXPECT_EQ(loops[0].mCuts[0].mOtherLoop, 1) << c.name;
    }
}

TEST(vxGeomCutRegion, HolesAreChainedNearestFirstAndClosedBackToLoopZero)
{
    RegionCase r(makeGridWithThreeHoles());
    CutRegion region(r.topo);
    vx::vector<vxGeom::TopoMeshFaceSet> pieces;
    ASSERT_EQ(region.cutIt(pieces), 1);
    const vx::vector<vxGeom::RegionBoundary>& loops = region.getBoundaries();
    ASSERT_EQ(loops.size(), 4);
    for (int l = 0; l < 4; ++l)
        EXPECT_EQ(loops[l].mCuts.size(), 2) << "loop " << l;

    // Follow the chain: each cut goes to the nearest loop not yet reached.
    std::vector<bool> reached(4, false);
    reached[0] = true;
    int at = 0;
    for (int step = 0; step < 3; ++step) {
        int nearest = -1;
        double best = DBL_MAX;
        for (int l = 0; l < 4; ++l) {
            if (reached[l])
                continue;
            for (vxGeom::TopoMeshVertex p : loops[at].mVertices)
                for (vxGeom::TopoMeshVertex q : loops[l].mVertices)
                    if (distance(p, q) < best) {
                        best = distance(p, q);
                        nearest = l;
                    }
        }
        const vx::vector<vxGeom::Cut>& cuts = loops[at].mCuts;
        EXPECT_EQ(cuts[at == 0 ? 0 : 1].mOtherLoop, nearest) << "step " << step;
        reached[nearest] = true;
        at = nearest;
    }
    EXPECT_EQ(loops[at].mCuts[1].mOtherLoop, 0);
    expectDiscsCoveringEveryFace(r, pieces, 2, "three holes");
}

TEST(vxGeomCutRegion, FinishingThatCannotReachAnyLoopGivesUpWithoutPieces)
{
    // Two tubes apart: the chain aims at the other tube's loop, which no walk
    // can reach, and finishing keeps coming back to loop 0 with nothing left
    // to try. Its attempts are bounded and the cut fails.
    RegionCase r(
        sideBySide({{vxGeomTest::makeOpenCylinder(8, 3, 2.0), 0.0f}, {vxGeomTest::makeOpenCylinder(8, 3, 2.0), 3.0f}}));
    CutRegion region(r.topo);
    vx::vector<vxGeom::TopoMeshFaceSet> pieces;
    EXPECT_EQ(region.cutIt(pieces), 0);
    EXPECT_TRUE(pieces.empty());
}

// A walk that ends where two loops touch has reached the first of them in
// loop order, at the vertex's first place in its list. The rectangle from
// (-4, -4) to (4, 5) has two triangular holes that meet only at V = (0, 0);
// the walk climbs straight up from (0, -4) to V.
TEST(vxGeomCutRegion, AWalkEndingWhereLoopsTouchReachesTheFirstOfThem)
{
    const std::vector<float> xyz = {
        0,  0,     0,  // V
        0,  -1,    0,  // below V
        3,  1,     0,  // the holes' corners
        2,  3,     0,  //
        0,  3,     0,  // above V, between the holes
        -2, 3,     0,  //
        -3, 1,     0,  //
        0,  -2.5f, 0,  // inside, below
        -4, -4,    0,  // the outer loop
        0,  -4,    0,  //
        4,  -4,    0,  //
        4,  0,     0,  //
        4,  4,     0,  //
        0,  5,     0,  //
        -4, 4,     0,  //
        -4, 0,     0,  //
        2,  -2.5f, 0,  // inside, below
        -2, -2.5f, 0,  //
    };
    // Round V: (0, 3, 4), (0, 4, 5), (0, 6, 1) and (0, 1, 2); the holes are
    // (0, 2, 3) and (0, 5, 6).
    const std::vector<int> tris = {
        14, 5, 13, 17, 15, 8, 9,  17, 8,  16, 9,  10, 11, 16, 10, 17, 6,  15, 6, 14, 15, 14, 6, 5,
        5,  4, 13, 4,  5,  0, 16, 7,  9,  7,  17, 9,  3,  4,  0,  3,  12, 13, 4, 3,  13, 1,  7, 16,
        7,  1, 17, 6,  1,  0, 1,  6,  17, 12, 2,  11, 3,  2,  12, 2,  16, 11, 1, 2,  0,  2,  1, 16,
    };
    RegionCase r(vxGeomTest::makeMesh(xyz, tris));
    CutRegion region(r.topo);
    const vx::vector<vxGeom::RegionBoundary>& loops = region.getBoundaries();
    const auto at = [](const vxGeom::TopoMeshVertex v, float x, float y) {
        return v->mPoint[0] == x && v->mPoint[1] == y;
    };
    int outer = -1, start = -1;
    for (int c = 0; c < loops.size(); ++c)
        for (int i = 0; i < loops[c].mVertices.size(); ++i)
            if (at(loops[c].mVertices[i], 0, -4)) {
                outer = c;
                start = i;
            }
    ASSERT_GE(outer, 0);
    // Where V stands first: the first loop other than the outer one that
    // holds it, and its first place there.
    int firstLoop = -1, firstPlace = -1, places = 0;
    for (int c = 0; c < loops.size(); ++c)
        for (int i = 0; i < loops[c].mVertices.size(); ++i)
            if (c != outer && at(loops[c].mVertices[i], 0, 0)) {
                ++places;
                if (firstLoop < 0) {
                    firstLoop = c;
                    firstPlace = i;
                }
            }
    ASSERT_EQ(places, 2) << "V stands twice on the holes' boundary";

    region.preprocess();
    vxUtil::BitField targets(loops.size());
    targets.setAll();
    targets.setBit(outer, false);
    region.setupScalarField(outer, targets);
    int hitLoop = -1, hitIndex = -1;
    ASSERT_EQ(region.doGradientWalk(outer, hitLoop, start, hitIndex), 1);
    EXPECT_EQ(hitLoop, firstLoop);
    EXPECT_EQ(hitIndex, firstPlace);
}

}  // namespace
