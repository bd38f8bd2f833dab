/*
 * Ties a snap item's draw data to its lifetime, requesting it on construction and deleting it on
 * destruction.
 */
#include "Framework/DataModel/gui/snapping/akDMGSnapItem.h"

#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akDMG {

SnapItem::SnapItem(SnapPriority priority) : mPriority(priority)
{
    if (akGR::DrawSystem* system = akSupport::ci().get<akGR::DrawSystem>()) {
        mDrawData = system->getDrawData(this, true);
        return;
    }
    akSupport::DebugPrint print("SnapItem", akSupport::kDebugSnapping);
    print("no draw system: the item has no draw data");
}

SnapItem::~SnapItem()
{
    // Null when construction found no draw system, so there is nothing to delete.
    if (!mDrawData)
        return;
    // The item's address identifies the data, as it did in getDrawData.
    if (akGR::DrawSystem* system = akSupport::ci().get<akGR::DrawSystem>())
        system->deleteDrawData(this);
}

}  // namespace akDMG
