/*
 * Picks the chart under a click: the click is claimed, the ray is tested at button release, and
 * the result is stored before the signal goes out, so listeners can read it from the handle.
 */
#include "Modules/Sculpt/ui/tools/akUIPickChartManip.h"

#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/geom/query/akSCPIntersect.h"

namespace akUI {

vx::Reference<PickChartManip> PickChartManip::create(akDMD::SculptMesh* mesh)
{
    return new PickChartManip(mesh);
}

PickChartManip::PickChartManip(akDMD::SculptMesh* mesh) : mMesh(mesh) {}

PickChartManip::~PickChartManip() = default;

bool PickChartManip::wantsMouseInteraction(akEV::InteractionType type, const akEV::MouseEvent&)
{
    return type == akEV::InteractionType::ClicKMouse;
}

void PickChartManip::onMouseEvent(akEV::InteractionType, const akEV::MouseEvent& event)
{
    if (event.getType() != akEV::EventType::MouseButtonRelease)
        return;
    const akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    if (!camera || !mMesh || !mMesh->mesh())
        return;
    const vxLinear::Point2 at = event.getPosition().asPoint2();
    vxLinear::Point position;
    vxLinear::Normal normal;
    akSCP::GlobalIndex hit;
    // The hit is looked at only once intersect() has succeeded. After a pick of chart 3, another
    // click on chart 3 sends nothing and keeps the first position; -1 at the start lets chart 0
    // count as new.
    if (!akSCP::intersect(*mMesh->mesh(), camera->get(), at, position, normal, hit) || hit.mChart == mChart)
        return;
    mChart = hit.mChart;
    mPickPosition = at;
    sigChartPicked.send(vx::Reference<PickChartManip>(this));
}

}  // namespace akUI
