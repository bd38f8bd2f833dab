/*
 * Converts a chart to a compact mesh, lets the general strip builder work on that temporary mesh,
 * and copies the resulting strips back as 16-bit indices.
 */
#include "Modules/Sculpt/geom/alg/akSCPTriStripChart.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriStrip.h"
#include "Modules/Sculpt/geom/akSCPChart.h"
#include "Modules/Sculpt/geom/alg/akSCPChartMeshes.h"

namespace akSCP {

namespace {

constexpr int kStripLimit = 512;

}  // namespace

void triStripChart(const Chart& chart, vxGeom::MeshSequenceShort& strips)
{
    if (chart.mNumVertices == 0)
        return;
    vx::Reference<vxGeom::CompactMesh> mesh = chartToCompactMesh(chart, false);
    vxGeom::MeshAdjTris adjacency;
    vxGeom::meshAdjTris(*mesh, adjacency);
    vxGeom::MeshTriStrip(*mesh, adjacency).computeStrips(kStripLimit, true);
    // Leaving before the first resize is what keeps the caller's old strips intact.
    if (mesh->getNumTriStrips() == 0)
        return;
    strips.mPoints.resize(mesh->getNumTriStripPoints());
    strips.mLengths.resize(mesh->getNumTriStrips());
    for (int k = 0; k < mesh->getNumTriStripPoints(); ++k)
        strips.mPoints[k] = static_cast<unsigned short>(mesh->getTriStripPoints()[k]);
    for (int r = 0; r < mesh->getNumTriStrips(); ++r)
        strips.mLengths[r] = mesh->getTriStripLengths()[r];
    // Whatever was cached for the previous contents no longer fits the new points and lengths.
    strips.clearCaches();
}

}  // namespace akSCP
