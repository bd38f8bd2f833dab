// akUI::PickChartManip, the handle that picks the sculpt mesh's texture
// chart under a click.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/Manipulators/akMNPManipulator.h"

namespace akDMD {
class SculptMesh;
}

namespace akUI {

/// Claims clicks only. At a click's release it intersects the view ray
/// through the pointer with the mesh; a hit on another chart than the last
/// one picked stores that chart and the position and sends sigChartPicked.
/// A miss, or the chart picked last, changes nothing. Draws nothing. Needs
/// the document camera; main thread only.
class PickChartManip : public akMNP::Manipulator {
public:
    /// No chart picked yet; the mesh is not owned.
    static vx::Reference<PickChartManip> create(akDMD::SculptMesh* mesh);
    ~PickChartManip() override;

    /// -1 before the first pick.
    int chart() const { return mChart; }
    /// The event position of the last pick, in pixels from the bottom left.
    const vxLinear::Point2& pickPosition() const { return mPickPosition; }

    vxRTB::SignalArg<vx::Reference<PickChartManip>> sigChartPicked;

protected:
    bool wantsMouseInteraction(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    void onMouseEvent(akEV::InteractionType type, const akEV::MouseEvent& event) override;

private:
    explicit PickChartManip(akDMD::SculptMesh* mesh);

    akDMD::SculptMesh* mMesh;
    int mChart = -1;
    vxLinear::Point2 mPickPosition;
};

}  // namespace akUI
