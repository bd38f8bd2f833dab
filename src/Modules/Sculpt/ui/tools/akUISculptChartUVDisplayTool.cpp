/*
 * Ties a chart picker to one HUD panel that lives as long as the tool. The constructor finds the
 * sculpt mesh, makes the picker on it and adds the panel hidden and disabled; a pick signal then
 * runs onChartPicked, which moves the panel, gives it the picked chart's layout and shows it. Only
 * the picker goes through the tool's serializer, while the panel is added and removed by hand.
 */
#include "Modules/Sculpt/ui/tools/akUISculptChartUVDisplayTool.h"

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Framework/HUD/akHUDManager.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Transaction/IO/akTXNSerializer.h"
#include "Framework/UI/akUIToolInfo.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/ui/hud/akUIMeshUVView.h"
#include "Modules/Sculpt/ui/tools/akUIPickChartManip.h"

namespace akUI {

ToolInfo* initSculptChartUVDisplayTool()
{
    return new ToolInfoFor<SculptChartUVDisplayTool>("SculptChartUVDisplay");
}

SculptChartUVDisplayTool::SculptChartUVDisplayTool(const vxString::CString& name) : Tool(name)
{
    akSupport::DebugPrint trace("SculptChartUVDisplayTool", akSupport::kDebugTools);
    trace("SculptChartUVDisplay created");
    mMesh = akDMA::findSculptMesh();
    mPicker = PickChartManip::create(mMesh);
    mPicker->sigChartPicked.addCallback(
        new vxRTB::FunctionArgMember<vx::Reference<PickChartManip>, SculptChartUVDisplayTool>(
            this, &SculptChartUVDisplayTool::onChartPicked),
        mSignalClient);
    mView = new MeshUVView;
    relocateHudView(vxLinear::Point2(0, 0));
    mView->setEnabled(false);
    mView->setVisible(false);
    akSupport::ci().get<akHUD::Manager>()->addView(mView);
}

SculptChartUVDisplayTool::~SculptChartUVDisplayTool()
{
    mView->remove();
}

void SculptChartUVDisplayTool::onChartPicked(vx::Reference<PickChartManip> picker)
{
    if (!picker)
        return;
    relocateHudView(picker->pickPosition());
    mView->setChartMesh(MeshUVView::chartLayout(*mMesh->mesh()->mCharts[picker->chart()]));
    mView->setVisible(true);
}

void SculptChartUVDisplayTool::relocateHudView(const vxLinear::Point2& at)
{
    // Event y counts up from the bottom and the panel's top counts down, so y is flipped against
    // the parent's height: in a parent 600 high, a click at y 450 gives a top of 150. A view
    // without a parent has no height to flip against and takes y as it is.
    double top = at.mY;
    if (const akHUD::View2d* parent = mView->parent())
        top = parent->height() - at.mY;
    mView->setTop(akHUD::Coord{0.0, top, true});
    mView->setLeft(akHUD::Coord{0.0, at.mX, true});
    mView->rebuild();
}

void SculptChartUVDisplayTool::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Tool::onTransact(s);
    s.member(mPicker);
    s.doEnd(this);
}

}  // namespace akUI
