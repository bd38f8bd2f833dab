#include "Components/Geometry/alg/mesh/vxGeomMeshTriStrip.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using vxGeom::CompactMesh;
using Triangle = std::array<int, 3>;

// Rotated so the smallest index comes first, which keeps the winding.
Triangle canonical(int a, int b, int c)
{
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

std::vector<Triangle> sorted(std::vector<Triangle> tris)
{
    std::sort(tris.begin(), tris.end());
    return tris;
}

std::vector<Triangle> meshTriangles(const CompactMesh& m)
{
    std::vector<Triangle> out;
    for (int t = 0; t < m.getNumTriangles(); ++t)
        out.push_back(canonical(m.getTriangles()[t][0], m.getTriangles()[t][1], m.getTriangles()[t][2]));
    return sorted(out);
}

// The strips' triangles by the strip rule, leaving out the joints' triangles,
// which repeat an index.
std::vector<Triangle> stripTrianglesWithoutJoints(const CompactMesh& m)
{
    std::vector<Triangle> out;
    for (const std::vector<int>& t : vxGeomTest::stripTriangles(m))
        if (t[0] != t[1] && t[1] != t[2] && t[2] != t[0])
            out.push_back(canonical(t[0], t[1], t[2]));
    return sorted(out);
}

std::vector<int> stripPointsOf(const CompactMesh& m)
{
    return std::vector<int>(m.getTriStripPoints(), m.getTriStripPoints() + m.getNumTriStripPoints());
}

std::vector<int> stripLengthsOf(const CompactMesh& m)
{
    return std::vector<int>(m.getTriStripLengths(), m.getTriStripLengths() + m.getNumTriStrips());
}

void computeStrips(CompactMesh& m, int limit, bool join)
{
    vxGeom::MeshAdjTris adjacency;
    vxGeom::meshAdjTris(m, adjacency);
    vxGeom::MeshTriStrip(m, adjacency).computeStrips(limit, join);
}

// A w × h grid of quads, two triangles each, counter-clockwise from +z.
vx::Reference<CompactMesh> grid(int w, int h)
{
    std::vector<float> xyz;
    for (int j = 0; j <= h; ++j)
        for (int i = 0; i <= w; ++i)
            xyz.insert(xyz.end(), {float(i), float(j), 0});
    std::vector<int> tris;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const int a = j * (w + 1) + i, b = a + 1, c = b + w + 1, d = a + w + 1;
            tris.insert(tris.end(), {a, b, c, a, c, d});
        }
    return vxGeomTest::makeMesh(xyz, tris);
}

vx::Reference<CompactMesh> sphere()
{
    vx::Reference<CompactMesh> m = new CompactMesh;
    vxGeom::constructSphere(vxLinear::Point(0, 0, 0), 1.0f, 3, *m);
    return m;
}

// The grid with its triangles in a scrambled order, and one of them turned
// over, so that its neighbours cannot join it.
vx::Reference<CompactMesh> scrambledGrid()
{
    vx::Reference<CompactMesh> m = grid(5, 4);
    std::vector<int> tris = vxGeomTest::trianglesOf(*m);
    const int n = m->getNumTriangles();
    std::vector<int> out;
    for (int k = 0; k < n; ++k) {
        const int t = (k * 7) % n;
        out.insert(out.end(), tris.begin() + 3 * t, tris.begin() + 3 * t + 3);
    }
    std::swap(out[3 * 11 + 1], out[3 * 11 + 2]);
    m->copyTriangles(n, out.data());
    return m;
}

TEST(vxGeomMeshTriStrip, StripsExpandToTheMeshTrianglesOnce)
{
    struct Shape {
        std::string name;
        vx::Reference<CompactMesh> (*make)();
    };
    const Shape shapes[] = {
        {"triangle", vxGeomTest::makeTriangle}, {"octahedron", vxGeomTest::makeOctahedron},
        {"grid", [] { return grid(6, 3); }},    {"strip of quads", [] { return grid(9, 1); }},
        {"scrambled grid", scrambledGrid},      {"sphere", sphere},
    };
    bool sawOdd = false, sawEven = false;
    for (const Shape& shape : shapes)
        for (int limit : {3, 4, 5, 8, 128})
            for (bool join : {false, true}) {
                SCOPED_TRACE(shape.name + " limit " + std::to_string(limit) + (join ? " joined" : ""));
                vx::Reference<CompactMesh> m = shape.make();
                computeStrips(*m, limit, join);
                EXPECT_EQ(stripTrianglesWithoutJoints(*m), meshTriangles(*m));
                EXPECT_EQ(m->getNumTriFans(), 0);
                const std::vector<int> lengths = stripLengthsOf(*m);
                if (join) {
                    EXPECT_EQ(lengths.size(), 1u);
                    EXPECT_EQ(lengths[0], m->getNumTriStripPoints());
                    continue;
                }
                // Unjoined strips add no triangle that repeats an index.
                EXPECT_EQ(vxGeomTest::stripTriangles(*m).size(), size_t(m->getNumTriangles()));
                for (int length : lengths) {
                    EXPECT_GE(length, 3);
                    EXPECT_LE(length, limit);
                    (length % 2 ? sawOdd : sawEven) = true;
                }
            }
    EXPECT_TRUE(sawOdd && sawEven);
}

TEST(vxGeomMeshTriStrip, CandidateChoice)
{
    // Triangle 0 = (0, 1, 2) has a neighbour across edge 0 (1 → 0 in triangle
    // 1) and edge 1 (2 → 1 in triangle 2), none across edge 2.
    const std::vector<int> twoNeighbours = {0, 1, 2, 1, 0, 3, 2, 1, 4};
    struct Case {
        std::string name;
        std::vector<int> tris;
        int limit;
        std::vector<int> points;
        std::vector<int> lengths;
    };
    const Case cases[] = {
        // The three candidates tie at 3: the edge-2 one, (t1, t2, t0).
        {"single triangle", {0, 1, 2}, 128, {1, 2, 0}, {3}},
        // Only the edge-2 candidate crosses the diagonal.
        {"square", {0, 1, 2, 0, 2, 3}, 128, {1, 2, 0, 3}, {4}},
        // The second triangle holds the diagonal in the same direction.
        {"square turned over", {0, 1, 2, 0, 3, 2}, 128, {1, 2, 0, 3, 2, 0}, {3, 3}},
        // Edges 0 and 1 tie at 4, edge 2 gives 3: the edge-1 candidate wins.
        {"tie", twoNeighbours, 128, {0, 1, 2, 4, 0, 3, 1}, {4, 3}},
        // Edge 0 reaches the limit at once, so it is kept untried against edge 1.
        {"limit", twoNeighbours, 4, {2, 0, 1, 3, 1, 4, 2}, {4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vx::Reference<CompactMesh> m = vxGeomTest::meshOf(5, c.tris);
        computeStrips(*m, c.limit, false);
        EXPECT_EQ(stripPointsOf(*m), c.points);
        EXPECT_EQ(stripLengthsOf(*m), c.lengths);
    }
}

TEST(vxGeomMeshTriStrip, JoiningKeepsEachStripAtAnEvenPosition)
{
    struct Case {
        std::vector<int> tris;
        std::vector<int> points;
    };
    const Case cases[] = {
        // Strips of 3 and 4: the odd total takes three joint indices.
        {{0, 1, 2, 3, 4, 5, 3, 5, 6}, {1, 2, 0, 0, 4, 4, 4, 5, 3, 6}},
        // Strips of 4 and 3: two joint indices.
        {{0, 1, 2, 0, 2, 3, 4, 5, 6}, {1, 2, 0, 3, 3, 5, 5, 6, 4}},
    };
    for (const Case& c : cases) {
        vx::Reference<CompactMesh> m = vxGeomTest::meshOf(7, c.tris);
        computeStrips(*m, 128, true);
        EXPECT_EQ(stripPointsOf(*m), c.points);
        EXPECT_EQ(stripLengthsOf(*m), std::vector<int>{int(c.points.size())});
    }
}

TEST(vxGeomMeshTriStrip, ReplacesStripsAndFansWithOneNotice)
{
    vx::Reference<CompactMesh> m = grid(2, 2);
    m->resizeTriFanArrays(3, 1);
    m->getTriFanPoints()[0] = 0;
    m->getTriFanPoints()[1] = 1;
    m->getTriFanPoints()[2] = 2;
    m->getTriFanLengths()[0] = 3;
    vxGeom::MeshAdjTris adjacency;
    vxGeom::meshAdjTris(*m, adjacency);
    vxGeom::MeshTriStrip builder(*m, adjacency);
    vxGeomTest::NoticeLog log(*m);
    builder.computeStrips(128, false);
    EXPECT_EQ(m->getNumTriFans(), 0);
    EXPECT_EQ(m->getNumTriFanPoints(), 0);
    EXPECT_EQ(stripTrianglesWithoutJoints(*m), meshTriangles(*m));
    EXPECT_EQ(log.types, std::vector<int>{vxGeom::MeshModification::Other});
    EXPECT_TRUE(log.modifiedMasks[0] & vxGeom::MeshModification::StripsAndFansBit);

    // The builder has placed every triangle: a second computation has none left.
    builder.computeStrips(128, false);
    EXPECT_EQ(m->getNumTriStrips(), 0);

    // A mesh without triangles gets no strips.
    vx::Reference<CompactMesh> empty = vxGeomTest::makeMesh({0, 0, 0}, {});
    for (bool join : {false, true}) {
        computeStrips(*empty, 128, join);
        EXPECT_EQ(empty->getNumTriStrips(), 0);
        EXPECT_EQ(empty->getNumTriStripPoints(), 0);
    }
}

}  // namespace
