// akUI::SculptChartUVDisplayTool, the inspection tool that shows the
// texture layout of the chart clicked on.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/UI/akUITool.h"

namespace akDMD {
class SculptMesh;
}

namespace akUI {

class MeshUVView;
class PickChartManip;
class ToolInfo;

/// A new tool info named "SculptChartUVDisplay", for the tool set.
ToolInfo* initSculptChartUVDisplayTool();

/// A click on the sculpt mesh picks the chart under the pointer
/// (PickChartManip) and shows its layout in a hidden-until-then HUD panel
/// (MeshUVView) whose top-left corner is put at the click, unclamped. A
/// click on the chart shown, or beside the mesh, changes nothing. Without a
/// sculpt mesh no click picks anything. Main thread only.
class SculptChartUVDisplayTool : public Tool {
public:
    explicit SculptChartUVDisplayTool(const vxString::CString& name);
    /// Takes the panel out of the HUD.
    ~SculptChartUVDisplayTool() override;

    /// Shows the picker's chart at its pick position; an empty reference
    /// changes nothing.
    void onChartPicked(vx::Reference<PickChartManip> picker);
    /// Puts the panel's top-left corner at a point in event coordinates
    /// (pixels, y up from the bottom).
    void relocateHudView(const vxLinear::Point2& at);

    void onTransact(akTXN::Serializer& s) override;

private:
    akDMD::SculptMesh* mMesh = nullptr;
    vx::Reference<PickChartManip> mPicker;
    vx::Reference<MeshUVView> mView;
    vxRTB::SignalClient mSignalClient;
};

}  // namespace akUI
