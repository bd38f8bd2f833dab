/*
 * Joins the world-space boxes of a selection's items into one range, giving up at the first object
 * that has no box.
 */
#include "Framework/DataModel/gui/selection/akDMGSelectionBoundingBox.h"

#include "Framework/DataModel/defn/Attributes/akDMDBoundingBox.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionSet.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akDMG {

vxLinear::Range3d getBoundingBox(const SelectionSet& set)
{
    vxLinear::Range3d result;
    result.setUnbounded();
    // The result starts unbounded for the empty set, so the first item's box replaces it and later
    // ones extend it.
    bool first = true;
    for (const SelectionItem& item : set.items()) {
        const akDMD::BoundingBox* box = item.mObject->findAttribute<akDMD::BoundingBox>();
        if (!box) {
            akSupport::DebugPrint trace("getBoundingBox", akSupport::kDebugSelection);
            trace("A selected object has no bounding box: the selection's box is empty.");
            // The union so far is dropped: if the third of three objects lacks a box, the first
            // two count for nothing.
            return vxLinear::Range3d();
        }
        const vxLinear::Range3d itemBox =
            item.hasSubObject() ? box->getWorldSpace(item.mSubObject) : box->getWorldSpace();
        if (first)
            result = itemBox;
        else
            result.include(itemBox);
        first = false;
    }
    return result;
}

}  // namespace akDMG
