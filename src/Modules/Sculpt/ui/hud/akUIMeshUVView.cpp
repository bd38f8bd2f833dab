/*
 * Turns a chart into a flat mesh in texture space and draws it scaled to the panel. chartLayout
 * builds that mesh without needing a view, setChartMesh hands it to one, and onDraw paints it over
 * the backdrop.
 */
#include "Modules/Sculpt/ui/hud/akUIMeshUVView.h"

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Modules/Sculpt/geom/akSCPChart.h"
#include "Modules/Sculpt/geom/alg/akSCPChartMeshes.h"

#include <cstring>

namespace akUI {

MeshUVView::MeshUVView() = default;

MeshUVView::~MeshUVView() = default;

vx::Reference<vxGeom::CompactMesh> MeshUVView::chartLayout(const akSCP::Chart& chart)
{
    vx::Reference<vxGeom::CompactMesh> layout = akSCP::chartToCompactMesh(chart, false);
    // Overwrites the 3D positions in place, three floats a vertex. The layout's vertices have to
    // be in the chart's order, or the triangles would join the wrong texture coordinates.
    float* positions = layout->getVerticesRaw();
    for (int i = 0; i < chart.mNumVertices; ++i) {
        positions[3 * i] = chart.mUVs[i].mU;
        positions[3 * i + 1] = chart.mUVs[i].mV;
        positions[3 * i + 2] = 0;
    }
    // The outlines come from a second mesh made from the same chart. Its strip indices are copied
    // unchanged, so both meshes have to number the vertices alike.
    vx::Reference<vxGeom::CompactMesh> outlines = akSCP::chartToCompactMeshAsLines(chart);
    const int points = outlines->getNumLineStripPoints(), runs = outlines->getNumLineStrips();
    layout->resizeLineStripArrays(points, runs);
    if (runs > 0) {
        std::memcpy(layout->getLineStripPoints(), outlines->getLineStripPoints(), points * sizeof(int));
        std::memcpy(layout->getLineStripLengths(), outlines->getLineStripLengths(), runs * sizeof(int));
    }
    return layout;
}

void MeshUVView::setChartMesh(vx::Reference<vxGeom::CompactMesh> mesh)
{
    mChartMesh = std::move(mesh);
    redraw();
}

void MeshUVView::onDraw(akGR::Draw& draw) const
{
    draw.setColor(0, 0, 0, 0.25f);
    draw.setQuad(size());
    draw.emit();
    // Without a layout the backdrop stands alone.
    if (!mChartMesh)
        return;
    draw.setColor(1, 1, 1, 0.5f);
    draw.pushTransform();
    // Stretches UV space to the panel: at 500 × 500 units, UV (0.5, 0.25) lands at (250, 125).
    draw.scale(width(), height(), 1);
    draw.setMesh(mChartMesh, true);
    draw.emit();
    draw.setColor(0, 0, 0, 0.25f);
    draw.setMesh(mChartMesh, false);
    draw.emit();
    draw.popTransform();
}

}  // namespace akUI
