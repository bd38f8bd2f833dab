// Charting and flattening together, as the body conversion runs them: charts
// whose own points are good keep them, the others are flattened.

#include "Components/Geometry/alg/mesh/vxGeomChartingTestSupport.h"
#include "Components/Geometry/alg/mesh/vxGeomFlattenTestSupport.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshExtract.h"
#include "Components/Geometry/alg/mesh/vxGeomReparameterizeMesh.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using vxGeom::CompactMesh;

// The chart's own points as UVs, scaled by one factor into the unit square;
// returns that factor.
double applyPoints(CompactMesh& piece, const vx::vector<vxLinear::Point2>& points)
{
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (const vxLinear::Point2& p : points) {
        lo[0] = std::min(lo[0], p.mX), hi[0] = std::max(hi[0], p.mX);
        lo[1] = std::min(lo[1], p.mY), hi[1] = std::max(hi[1], p.mY);
    }
    const double s = 1.0 / std::max(hi[0] - lo[0], hi[1] - lo[1]);
    piece.allocUVArray();
    for (int v = 0; v < points.size(); ++v)
        piece.getUVs()[v] = {static_cast<float>(s * (points[v].mX - lo[0])),
                             static_cast<float>(s * (points[v].mY - lo[1]))};
    return s;
}

// The settings the body conversion flattens its charts with.
bool flatten(CompactMesh& piece)
{
    vxGeom::reparameterizeMesh flattener(piece);
    flattener.enableMeshCompact(false);
    flattener.enableMeshCutSurface(false);
    flattener.setStopTolerance(1e-5);
    return flattener.flatten();
}

TEST(vxGeomChartAndFlatten, EveryChartIsADiscInTheSquareWithoutFoldsOrExcessStretch)
{
    for (const vxGeomTest::NamedMesh& m : vxGeomTest::chartingMeshes()) {
        vxGeomTest::Charting c(m.make());
        ASSERT_TRUE(c.chart()) << m.name;
        vx::list<vx::Reference<vxGeom::MeshSubset>> subsets;
        vx::vector<vx::vector<vxLinear::Point2>> points;
        vxUtil::BitField good;
        ASSERT_TRUE(c.charting->getCharts(subsets, points, good)) << m.name;
        EXPECT_EQ(vxGeomTest::partitionFaults(*c.mesh, subsets), 0) << m.name;
        int i = 0;
        for (const vx::Reference<vxGeom::MeshSubset>& s : subsets) {
            const std::string chart = std::string(m.name) + " chart " + std::to_string(i);
            EXPECT_EQ(vxGeomTest::loopsAndEuler(*c.mesh, vxGeomTest::facesOf(*s)), std::make_pair(1, 1)) << chart;
            CompactMesh piece;
            vxGeom::meshExtract(piece, *c.mesh, *s);
            // The charting measures its own points on the surface's scale;
            // a flattening has no scale of its own and is measured against
            // the surface's area.
            double scale;
            if (good.getBit(i)) {
                scale = applyPoints(piece, points[i]);
            } else {
                ASSERT_TRUE(flatten(piece)) << chart;
                scale = vxGeomTest::textureScale(piece);
            }
            ++i;
            for (int t = 0; t < piece.getNumTriangles(); ++t)
                EXPECT_GT(vxGeomTest::uvArea2(piece, t), 0.0) << chart << " triangle " << t;
            const float* uv = piece.getUVsRaw();
            for (int k = 0; k < 2 * piece.getNumVertices(); ++k) {
                EXPECT_GE(uv[k], 0.0f) << chart;
                EXPECT_LE(uv[k], 1.0f) << chart;
            }
            // The charting's limit of 1.4: no direction stretched beyond it
            // or shrunk below 1 / 2.8.
            const std::pair<double, double> range = vxGeomTest::stretchRange(piece, scale);
            EXPECT_LT(range.first, 1.4) << chart << (good.getBit(i - 1) ? " (own points)" : " (flattened)");
            EXPECT_GT(range.second, 1 / 2.8) << chart << (good.getBit(i - 1) ? " (own points)" : " (flattened)");
        }
    }
}

}  // namespace
