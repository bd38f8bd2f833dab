// akUI::MeshUVView, a HUD panel that shows a texture chart's layout.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Framework/HUD/akHUDView2d.h"

namespace akSCP {
class Chart;
}
namespace vxGeom {
class CompactMesh;
}

namespace akUI {

/// 500 × 500 HUD units: a translucent dark backdrop and, once a chart is
/// set, its faces at their texture coordinates, UV 0 to 1 spanning the
/// panel, filled in translucent white and outlined in translucent black.
class MeshUVView : public akHUD::View2d {
public:
    MeshUVView();
    ~MeshUVView() override;

    /// The chart's faces with (u, v, 0) as positions, its triangles (quads
    /// split as everywhere) and one closed line strip around each face.
    static vx::Reference<vxGeom::CompactMesh> chartLayout(const akSCP::Chart& chart);

    /// Replaces the shown layout and redraws.
    void setChartMesh(vx::Reference<vxGeom::CompactMesh> mesh);
    const vx::Reference<vxGeom::CompactMesh>& chartMesh() const { return mChartMesh; }

    double computeWidth() const override { return 500.0; }
    double computeHeight() const override { return 500.0; }
    void onDraw(akGR::Draw& draw) const override;

private:
    vx::Reference<vxGeom::CompactMesh> mChartMesh;
};

}  // namespace akUI
