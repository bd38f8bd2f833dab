/*
 * Edits a selection set within a scope: construction updates the document draw and locks the set,
 * destruction unlocks it. RawSelector uses that scope to turn hit records into items through the
 * object draws that own them.
 */
#include "Framework/DataModel/gui/selection/akDMGSelectors.h"

#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGObjectDraw.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionSet.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akDMG {

namespace {

void reportSetWithoutDocumentDraw(const char* function)
{
    akSupport::DebugPrint trace(function, akSupport::kDebugSelection);
    trace("The selection set has no document draw: nothing is selected.");
}

}  // namespace

SelectorBase::SelectorBase(SelectionSet& set) : mSet(set)
{
    // The update runs before the lock is taken. Without a document draw the set is still locked,
    // so the destructor's unlock always has its match.
    if (DocumentDraw* documentDraw = set.getDraw())
        documentDraw->update();
    else
        reportSetWithoutDocumentDraw("SelectorBase");
    mSet.lock();
}

SelectorBase::~SelectorBase()
{
    mSet.unlock();
}

void SelectorBase::insert(const SelectionItem& item)
{
    mSet.insert(item);
}

void RawSelector::add(const DocumentHitTester::Records& records)
{
    const DocumentDraw* documentDraw = mSet.getDraw();
    if (!documentDraw) {
        reportSetWithoutDocumentDraw("RawSelector::add");
        return;
    }
    for (const akGR::HitRecord& record : records) {
        // This check has to come before the cast below, which takes the record's owner to be an
        // object draw.
        if (record.mDrawID != documentDraw->getID())
            continue;
        const auto* draw = static_cast<const ObjectDraw*>(record.mOwner);
        const SelectionItem item = record.mSubItem ? draw->getSubObjectItem(record) : draw->getItem(record);
        // An item without an object stands for nothing selectable and must not enter the set.
        if (item.mObject)
            insert(item);
    }
}

}  // namespace akDMG
