/*
 * Checks the renumbering of vertices by their use in strips and fans, where a vertex used again
 * too late is duplicated instead of shared. Meshes are built so that a position tells which old
 * vertex it came from; setRuns loads the runs, the remap is called, and the new indices are read
 * back beside the old vertices. A sphere then goes through adjacency, strip building and remap in
 * that order, and its surface must stay the same.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshRemapStripsAndFans.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriStrip.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace {

using vxGeom::CompactMesh;

// Vertex v sits at (v, 10 v, 100 v), so a position names its old vertex.
vx::Reference<CompactMesh> numberedMesh(int numVertices)
{
    std::vector<float> xyz;
    for (int v = 0; v < numVertices; ++v)
        xyz.insert(xyz.end(), {float(v), float(10 * v), float(100 * v)});
    return vxGeomTest::makeMesh(xyz, {});
}

// Lays the runs end to end in one point array with one length per run: strips {0, 1, 2, 3} and {4,
// 5} become six points with lengths 4 and 2.
void setRuns(CompactMesh& m, const std::vector<std::vector<int>>& strips, const std::vector<std::vector<int>>& fans)
{
    // Both pointers are copies, so advancing them here leaves the caller's values alone.
    auto fill = [](const std::vector<std::vector<int>>& runs, int* remapPoints, int* lengths) {
        for (const std::vector<int>& run : runs) {
            remapPoints = std::copy(run.begin(), run.end(), remapPoints);
            *lengths++ = int(run.size());
        }
    };
    auto count = [](const std::vector<std::vector<int>>& runs) {
        int n = 0;
        for (const std::vector<int>& run : runs)
            n += int(run.size());
        return n;
    };
    m.resizeTriStripArrays(count(strips), int(strips.size()));
    // The array pointers are fetched after the resize, so they address arrays of the new size.
    fill(strips, m.getTriStripPoints(), m.getTriStripLengths());
    m.resizeTriFanArrays(count(fans), int(fans.size()));
    fill(fans, m.getTriFanPoints(), m.getTriFanLengths());
}

// The old vertex behind each new one, read back from the positions.
std::vector<int> oldVertices(const CompactMesh& m)
{
    std::vector<int> out;
    // The x coordinate is the old number, and such small integers survive the trip through float
    // exactly.
    for (int v = 0; v < m.getNumVertices(); ++v)
        out.push_back(int(m.getVertices()[v].mX));
    return out;
}

std::vector<int> remapPoints(const int* p, int n)
{
    // A null array reads as an empty list, whatever the count.
    return p ? std::vector<int>(p, p + n) : std::vector<int>();
}

TEST(vxGeomMeshRemapStripsAndFans, WindowDecidesSharing)
{
    struct Case {
        std::string name;
        int window;
        std::vector<int> strip;
        std::vector<int> newStrip;
        std::vector<int> oldOfNew;
    };
    // In the strip 0, 1, 2, 3, 1 the second 1 comes three places after the first. A window of 2 no
    // longer reaches it, so it becomes new vertex 4, a copy of old vertex 1; a window of 3 still
    // does, and new vertex 1 is used again.
    const Case cases[] = {
        {"window 0: one vertex per point", 0, {0, 1, 2, 1, 3}, {0, 1, 2, 3, 4}, {0, 1, 2, 1, 3}},
        {"repeat within the window shares", 2, {0, 1, 2, 2, 3}, {0, 1, 2, 2, 3}, {0, 1, 2, 3}},
        {"repeat after the window duplicates", 2, {0, 1, 2, 3, 1}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 1}},
        {"a wider window still holds it", 3, {0, 1, 2, 3, 1}, {0, 1, 2, 3, 1}, {0, 1, 2, 3}},
        // 0 is duplicated once out of the window; its next use takes the newest copy.
        {"newest copy", 1, {0, 1, 0, 0}, {0, 1, 2, 2}, {0, 1, 0}},
        {"negative window counts as 0", -4, {2, 2, 0}, {0, 1, 2}, {2, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The remap rewrites vertices as well as indices, so a case cannot reuse the mesh of the
        // one before.
        vx::Reference<CompactMesh> m = numberedMesh(5);
        setRuns(*m, {c.strip}, {});
        vxGeom::meshRemapStripsAndFans(*m, c.window);
        EXPECT_EQ(remapPoints(m->getTriStripPoints(), m->getNumTriStripPoints()), c.newStrip);
        EXPECT_EQ(oldVertices(*m), c.oldOfNew);
    }
}

TEST(vxGeomMeshRemapStripsAndFans, RebuildsTrianglesFromStripsThenFans)
{
    // Two strips (one too short for a triangle) and a fan over 9 vertices, of
    // which 8 is used by none.
    vx::Reference<CompactMesh> m = numberedMesh(9);
    m->allocNormalArray();
    m->allocUVArray();
    for (int v = 0; v < 9; ++v) {
        // The normals and UVs carry the old vertex number too, which shows whether they move along
        // with the positions.
        m->getNormals()[v] = vxGeom::MeshNormal{0, 0, float(v)};
        m->getUVs()[v].set(float(v), -float(v));
    }
    // This triangle is replaced by the rebuild; it does not appear as an extra one in the expected
    // list.
    m->copyTriangles(1, std::vector<int>{0, 1, 2}.data());
    setRuns(*m, {{0, 1, 2, 3}, {4, 5}}, {{6, 7, 2, 1}});
    vxGeomTest::NoticeLog log(*m);
    // A window of 24 is wider than the ten run points, so nothing is duplicated, and the fan
    // shares vertices 1 and 2 with the first strip.
    vxGeom::meshRemapStripsAndFans(*m, 24);

    EXPECT_EQ(oldVertices(*m), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(remapPoints(m->getTriStripPoints(), 6), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(remapPoints(m->getTriFanPoints(), 4), (std::vector<int>{6, 7, 2, 1}));
    // Strip 0, 1, 2, 3 gives (0, 1, 2) and (2, 1, 3), the second with its first two swapped to
    // keep the winding. Strip 4, 5 gives none, though its vertices stay, and the fan gives (6, 7,
    // 2) and (6, 2, 1).
    EXPECT_EQ(vxGeomTest::trianglesOf(*m), (std::vector<int>{0, 1, 2, 2, 1, 3, 6, 7, 2, 6, 2, 1}));
    // First uses happen to come in ascending order, so new vertex v is old vertex v here.
    for (int v = 0; v < 8; ++v) {
        EXPECT_EQ(m->getNormals()[v].mZ, float(v));
        EXPECT_EQ(m->getUVs()[v].mV, -float(v));
    }
    ASSERT_EQ(log.types, std::vector<int>{vxGeom::MeshModification::TopologyModified});
    const unsigned declared = vxGeom::MeshModification::StripsAndFansBit | vxGeom::MeshModification::NormalsBit |
                              vxGeom::MeshModification::UVsBit;
    // All three declared bits must be set; further bits are allowed.
    EXPECT_EQ(log.modifiedMasks[0] & declared, declared);
}

TEST(vxGeomMeshRemapStripsAndFans, StripsOfASphereDrawTheSameSurface)
{
    // As the render engine uses it: strips of at most 128 indices, then the
    // remap. Every drawn triangle must have the corners (positions) and the
    // winding of one of the sphere's triangles, each used once.
    for (int window : {0, 24}) {
        SCOPED_TRACE(window);
        vx::Reference<CompactMesh> m = new CompactMesh;
        vxGeom::constructSphere(vxLinear::Point(0, 0, 0), 1.0f, 6, *m);
        using Corners = std::array<float, 9>;
        // Describes the surface by corner positions, since the remap changes vertex numbers and
        // may copy vertices. Rotating a triangle to a fixed start keeps its winding, which sorting
        // its corners would lose; sorting the whole list then makes triangle order irrelevant.
        auto corners = [](const CompactMesh& mesh) {
            std::vector<Corners> out;
            for (int t = 0; t < mesh.getNumTriangles(); ++t) {
                const vxGeom::MeshTriangle& tri = mesh.getTriangles()[t];
                // Start at the lowest vertex position, keeping the winding.
                int first = 0;
                for (int k = 1; k < 3; ++k) {
                    const vxGeom::MeshVertex& a = mesh.getVertices()[tri[k]];
                    const vxGeom::MeshVertex& b = mesh.getVertices()[tri[first]];
                    if (std::tie(a.mX, a.mY, a.mZ) < std::tie(b.mX, b.mY, b.mZ))
                        first = k;
                }
                Corners c;
                for (int k = 0; k < 3; ++k) {
                    const vxGeom::MeshVertex& p = mesh.getVertices()[tri[(first + k) % 3]];
                    c[3 * k] = p.mX;
                    c[3 * k + 1] = p.mY;
                    c[3 * k + 2] = p.mZ;
                }
                out.push_back(c);
            }
            std::sort(out.begin(), out.end());
            return out;
        };
        // Taken before the remap, which replaces the triangle list.
        const std::vector<Corners> before = corners(*m);
        vxGeom::MeshAdjTris adjacency;
        vxGeom::meshAdjTris(*m, adjacency);
        vxGeom::MeshTriStrip(*m, adjacency).computeStrips(128, false);
        const int stripPoints = m->getNumTriStripPoints();
        vxGeom::meshRemapStripsAndFans(*m, window);
        EXPECT_EQ(corners(*m), before);
        // With window 0 there is one vertex per strip point; with 24, sharing must bring the count
        // below that.
        if (window == 0)
            EXPECT_EQ(m->getNumVertices(), stripPoints);
        else
            EXPECT_LT(m->getNumVertices(), stripPoints);
        EXPECT_EQ(vxGeomTest::stripTriangles(*m).size(), before.size());
    }
}

TEST(vxGeomMeshRemapStripsAndFans, NoRunsLeavesNoVertices)
{
    vx::Reference<CompactMesh> m = vxGeomTest::makeSquare();
    vxGeom::meshRemapStripsAndFans(*m, 24);
    // Vertices used by no run are dropped and triangles are rebuilt from runs alone, so a mesh
    // without strips or fans ends up empty.
    EXPECT_EQ(m->getNumVertices(), 0);
    EXPECT_EQ(m->getNumTriangles(), 0);
}

}  // namespace
