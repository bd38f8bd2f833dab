/*
 * Checks that reversing the winding turns strips, fans and plain triangles, and that normals are
 * negated on request. Strips are loaded onto a flat band, expanded into triangles and judged by
 * the sign of the normal's z before and after. Further tests fix the exact index order produced
 * and show that a second reversal brings the mesh back.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshReverseWinding.h"

#include "Components/Geometry/alg/spatial/vxGeomTriNormal.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxGeomTest::makeMesh;
using vxGeomTest::stripTriangles;

std::vector<int> stripPoints(const vxGeom::CompactMesh& m)
{
    return std::vector<int>(m.getTriStripPoints(), m.getTriStripPoints() + m.getNumTriStripPoints());
}
std::vector<int> stripLengths(const vxGeom::CompactMesh& m)
{
    return std::vector<int>(m.getTriStripLengths(), m.getTriStripLengths() + m.getNumTriStrips());
}

// The triangles a strip set holds, by the strip convention.
void setStrips(vxGeom::CompactMesh& m, const std::vector<std::vector<int>>& runs)
{
    int points = 0;
    for (const auto& r : runs)
        points += static_cast<int>(r.size());
    m.resizeTriStripArrays(points, static_cast<int>(runs.size()));
    int next = 0;
    for (int s = 0; s < static_cast<int>(runs.size()); ++s) {
        m.getTriStripLengths()[s] = static_cast<int>(runs[s].size());
        for (int v : runs[s])
            m.getTriStripPoints()[next++] = v;
    }
}

// A zigzag band of 8 vertices in the xy plane: a strip along it faces -z.
vx::Reference<vxGeom::CompactMesh> band()
{
    return makeMesh({0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 2, 0, 0, 2, 1, 0, 3, 0, 0, 3, 1, 0}, {});
}

double facing(const vxGeom::CompactMesh& m, const std::vector<int>& tri)
{
    // The band lies in the xy plane, so the sign of z alone tells which side a triangle faces.
    return vxGeom::meshTriNormal(m.getVerticesRaw(), tri.data()).mZ;
}

TEST(vxGeomMeshReverseWinding, EveryStripTriangleTurnsWhateverTheStripLength)
{
    // Lengths 3, 4, 5, 6 and 8: odd, the 4-point special case, and even
    // strips that must be split.
    for (int length : {3, 4, 5, 6, 8}) {
        vx::Reference<vxGeom::CompactMesh> m = band();
        std::vector<int> run;
        for (int i = 0; i < length; ++i)
            run.push_back(i);
        setStrips(*m, {run});
        const auto before = stripTriangles(*m);
        // Confirms the starting side first; without it the check after the reversal could pass
        // with nothing turned.
        for (const auto& t : before)
            ASSERT_LT(facing(*m, t), 0.0) << length;
        vxGeom::meshReverseWinding(*m, false);
        const auto after = stripTriangles(*m);
        // A strip of n points holds n - 2 triangles, and a split must not lose one: six points
        // hold four, as do the resulting strips of three and five (1 + 3).
        ASSERT_EQ(after.size(), before.size()) << length;
        for (const auto& t : after)
            EXPECT_GT(facing(*m, t), 0.0) << length;
    }
}

TEST(vxGeomMeshReverseWinding, SixPointStripSplitsAndShortOnesKeepTheirSize)
{
    vx::Reference<vxGeom::CompactMesh> m = band();
    setStrips(*m, {{0, 1, 2, 3, 4, 5}, {0, 1, 2, 3}, {1, 2, 3}});
    vxGeom::meshReverseWinding(*m, false);
    // Reading an even strip backwards would leave its winding as it was. The six points therefore
    // split into 2, 1, 0 and 1, 2, 3, 4, 5, where starting one point later turns the remaining
    // triangles. Four points need no split: swapping the middle two is enough. Odd strips such as
    // 1, 2, 3 are simply reversed.
    EXPECT_EQ(stripLengths(*m), (std::vector<int>{3, 5, 4, 3}));
    EXPECT_EQ(stripPoints(*m), (std::vector<int>{2, 1, 0, 1, 2, 3, 4, 5, 0, 2, 1, 3, 3, 2, 1}));

    vx::Reference<vxGeom::CompactMesh> n = band();
    setStrips(*n, {{0, 1, 2, 3}, {1, 2, 3, 4, 5}});
    vxGeom::meshReverseWinding(*n, false);
    // Neither a four-point nor an odd strip is split, so the strip and point counts stay at 2 and
    // 4 + 5 = 9.
    EXPECT_EQ(n->getNumTriStrips(), 2);
    EXPECT_EQ(n->getNumTriStripPoints(), 9);
}

TEST(vxGeomMeshReverseWinding, TwiceRestoresTrianglesFansAndNormals)
{
    vx::Reference<vxGeom::CompactMesh> m = makeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 1, 2, 2, 1, 3});
    m->allocNormalArray();
    for (int v = 0; v < 4; ++v)
        m->getNormals()[v] = vxGeom::MeshNormal{0, 0, 1};
    m->allocTriangleNormalArray();
    m->getTriangleNormals()[0] = vxGeom::MeshNormal{0, 0, 1};
    m->getTriangleNormals()[1] = vxGeom::MeshNormal{0, 0, 1};
    m->resizeTriFanArrays(4, 1);
    const int fan[4] = {0, 1, 3, 2};
    std::copy(fan, fan + 4, m->getTriFanPoints());
    m->getTriFanLengths()[0] = 4;

    vxGeomTest::NoticeLog log(*m);
    vxGeom::meshReverseWinding(*m, false);
    // The first two indices of a triangle trade places, so doing it twice restores the exact
    // order, not just the facing.
    EXPECT_EQ(vxGeomTest::trianglesOf(*m), (std::vector<int>{1, 0, 2, 1, 2, 3}));
    // The fan keeps its hub 0 in front and reverses the points after it.
    EXPECT_EQ(std::vector<int>(m->getTriFanPoints(), m->getTriFanPoints() + 4), (std::vector<int>{0, 2, 3, 1}));
    ASSERT_NE(m->getNormals(), nullptr);  // declared valid, kept
    EXPECT_EQ(m->getNormals()[0].mZ, 1.0f);
    ASSERT_EQ(log.types, (std::vector<int>{vxGeom::MeshModification::TopologyModified}));
    // With false the normals keep their values, so the notice must not report them as modified.
    EXPECT_FALSE(log.modifiedMasks[0] & vxGeom::MeshModification::NormalsBit);

    vxGeom::meshReverseWinding(*m, true);
    EXPECT_EQ(m->getNormals()[0].mZ, -1.0f);
    EXPECT_TRUE(log.modifiedMasks[1] & vxGeom::MeshModification::NormalsBit);
    // Together with the two calls above this makes four reversals, which cancel out. Two of them
    // pass true, so the normals are negated twice and end at +1.
    vxGeom::meshReverseWinding(*m, true);
    vxGeom::meshReverseWinding(*m, false);
    EXPECT_EQ(vxGeomTest::trianglesOf(*m), (std::vector<int>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(std::vector<int>(m->getTriFanPoints(), m->getTriFanPoints() + 4), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(m->getNormals()[0].mZ, 1.0f);
}

}  // namespace
