/*
 * Keeps the pick candidates in step with the document hit tester. Each callback builds a temporary
 * set from the hit records, filters it, and swaps it in only if it differs from the present items.
 * Listeners therefore hear of changed candidates, not of each new list of hits.
 */
#include "Framework/DataModel/gui/selection/akDMGCandidateSet.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/gui/selection/akDMGSelectors.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Support/akSupportDisplayUnits.h"

namespace akDMG {

CandidateSet::CandidateSet()
{
    // Filled in before the subscription below, which hands this configuration to the hit tester.
    mConfig.mAlphaTest = true;
    mConfig.mRadius = akSupport::getHitTestRadius();
    mConfig.mTolerance = 2.0f;
    DocumentHitTester* hitTester = akSupport::ci().get<DocumentHitTester>();
    if (!hitTester) {
        akSupport::DebugPrint trace("CandidateSet", akSupport::kDebugSelection);
        trace("No document hit tester: the candidates stay empty.");
        return;
    }
    hitTester->sigHitsChanged(mConfig, true)
        .addCallback(new vxRTB::Function2ArgsMember<const DocumentHitTester::Records&, DocumentHitTester::EventType,
                                                    CandidateSet>(this, &CandidateSet::onHitsChanged),
                     mSignalClient);
}

void CandidateSet::onHitsChanged(const DocumentHitTester::Records& records, DocumentHitTester::EventType type)
{
    akSupport::DebugPrint trace("onHitsChanged", akSupport::kDebugSelection);
    trace("CandidateSet::onHitsChanged");
    if (type == DocumentHitTester::Drag)
        return;
    SelectionSet hits;
    {
        // The inner scope destroys the selector, and so unlocks the set, before the filters run on
        // it.
        RawSelector selector(hits);
        selector.add(records);
    }
    trace("Number of hit records obtained = %d ", records.size());
    for (const auto* filters : {&mPreFilters, &mPostFilters})
        for (const vx::Reference<SelectionFilter>& filter : *filters)
            (*filter)(hits);
    // Compared after filtering, so a change in the hits that the filters remove again sends no
    // signal.
    if (equivalent(hits))
        return;
    // This set's own signals go out within the swap, ahead of sigCandidatesChanged; the old items
    // end with the local set.
    swap(hits);
    trace("CandidateSet changed (have %d items).", items().size());
    sigCandidatesChanged.send(type);
}

}  // namespace akDMG
