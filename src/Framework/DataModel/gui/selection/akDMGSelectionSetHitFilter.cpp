/*
 * Decides for one draw item whether a pick should leave it out, by looking up its object in the
 * current selection.
 */
#include "Framework/DataModel/gui/selection/akDMGSelectionSetHitFilter.h"

#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGObjectDraw.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionSet.h"
#include "Framework/Graphics/akGRDrawItem.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akDMG {

bool SelectionSetHitFilter::filter(const akGR::DrawItem& item) const
{
    const SelectionSet* selection = akSupport::ci().get<SelectionSet>();
    if (!selection || !selection->getDraw()) {
        akSupport::DebugPrint trace("SelectionSetHitFilter::filter", akSupport::kDebugSelection);
        trace("No selection set with a document draw: nothing is left out.");
        return false;
    }
    if (item.getDrawID() != selection->getDraw()->getID())
        return false;
    // The owner is cast to an object draw only after the draw ID has matched the selection's
    // document draw.
    akDMD::Object* object = static_cast<const ObjectDraw*>(item.getOwner())->getObject();
    const SelectionItems& items = selection->items();
    // The whole-object item sorts before the object's parts, so the lower bound lands on the
    // object's first item of either kind. If the object is not selected, it lands on another
    // object or the end, which the next line tells apart.
    auto first = items.lower_bound(SelectionItem(object));
    return first != items.end() && first->mObject == object;
}

}  // namespace akDMG
