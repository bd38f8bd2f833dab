// akDMG::CandidateSet, the objects under the pointer (the pick candidates),
// and akDMG::InitializeCandidateSetMsg, which offers it to the modules.
#pragma once

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Framework/DataModel/gui/akDMGDocumentHitTester.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionFilter.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionSet.h"
#include "Framework/Support/akSupportBroadcaster.h"

namespace akDMG {

/// Fills itself from the document hit tester: it subscribes, exclusively,
/// with no filters, the alpha test on, the display's pick radius and depth
/// tolerance 2. Each new list of hit records (except during a drag) becomes
/// a temporary set through a raw selector and the filters, pre then post;
/// when that differs from this set, the two are swapped (this set signals)
/// and sigCandidatesChanged follows with the event type.
///
/// Registered in the document's call information under its own type, after
/// the hit tester. Main thread only.
class CandidateSet : public SelectionSet {
public:
    using CandidatesChangedSignal = vxRTB::SignalArg<DocumentHitTester::EventType>;

    CandidateSet();

    /// The hit tester's callback.
    void onHitsChanged(const DocumentHitTester::Records& records, DocumentHitTester::EventType type);

    const akGR::HitTestConfig& config() const { return mConfig; }

    CandidatesChangedSignal sigCandidatesChanged;
    vx::list<vx::Reference<SelectionFilter>> mPreFilters;
    vx::list<vx::Reference<SelectionFilter>> mPostFilters;

private:
    vxRTB::SignalClient mSignalClient;
    akGR::HitTestConfig mConfig;
};

/// Broadcast right after the candidate set is made and registered; a module
/// may add filters to it.
class InitializeCandidateSetMsg : public akSupport::Broadcaster::Message {
public:
    explicit InitializeCandidateSetMsg(CandidateSet& candidates) : mCandidates(candidates) {}
    CandidateSet& candidateSet() const { return mCandidates; }

private:
    CandidateSet& mCandidates;
};

}  // namespace akDMG
