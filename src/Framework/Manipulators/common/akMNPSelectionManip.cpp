/*
 * Runs hit tests for mouse events and, once the last button is up, applies the resulting
 * candidates to the document selection. The release test comes before the candidates are read, so
 * the tap acts on what lies under the release point and not on an earlier result. Motion needs the
 * hit tester alone, while onMouseEvent stops unless all three services are present. The transacted
 * policy decides whether the manipulator asks for an interaction at all.
 */
#include "Framework/Manipulators/common/akMNPSelectionManip.h"

#include "Framework/DataModel/gui/akDMGDocumentHitTester.h"
#include "Framework/DataModel/gui/selection/akDMGCandidateSet.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionSet.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Transaction/IO/akTXNSerializer.h"

namespace akMNP {

using akEV::EventType;
using akEV::InteractionType;

namespace {

/// The document's hit tester and sets; false, said on "Selection", when one
/// is missing.
bool selectionServices(akDMG::DocumentHitTester*& hitTester, akDMG::CandidateSet*& candidates,
                       akDMG::SelectionSet*& selection)
{
    // The outputs are assigned even on failure, and some may then be null, so callers must test
    // the result before using them.
    akSupport::CallInfo& services = akSupport::ci();
    hitTester = services.get<akDMG::DocumentHitTester>();
    candidates = services.get<akDMG::CandidateSet>();
    selection = services.get<akDMG::SelectionSet>();
    if (hitTester && candidates && selection)
        return true;
    akSupport::DebugPrint trace("SelectionManip", akSupport::kDebugSelection);
    trace("no document hit tester or selection sets: nothing done");
    return false;
}

}  // namespace

void SelectionManip::setInteractionPolicy(InteractionPolicy policy)
{
    transact();
    mPolicy = policy;
}

void SelectionManip::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Manipulator::onTransact(s);
    s.member(mPolicy);
    s.doEnd(this);
}

bool SelectionManip::wantsMouseInteraction(InteractionType type, const akEV::MouseEvent&)
{
    if (type != InteractionType::ClicKMouse && type != InteractionType::MouseMotion &&
        type != InteractionType::MouseHover)
        return false;
    if (mPolicy == Never)
        return false;
    if (mPolicy == WhenCandidates) {
        // This reads the candidates left by earlier hit tests and runs none itself. A missing set
        // counts as an empty one.
        const akDMG::CandidateSet* candidates = akSupport::ci().get<akDMG::CandidateSet>();
        return candidates && !candidates->empty();
    }
    return true;
}

void SelectionManip::onMouseMotionEvent(const akEV::MouseEvent& event)
{
    if (akDMG::DocumentHitTester* hitTester = akSupport::ci().get<akDMG::DocumentHitTester>())
        hitTester->hitTest(event.getPosition().asPoint2(), akDMG::DocumentHitTester::Motion);
}

void SelectionManip::onMouseEvent(InteractionType, const akEV::MouseEvent& event)
{
    akDMG::DocumentHitTester* hitTester = nullptr;
    akDMG::CandidateSet* candidates = nullptr;
    akDMG::SelectionSet* selection = nullptr;
    if (!selectionServices(hitTester, candidates, selection))
        return;
    const vxLinear::Point2 at = event.getPosition().asPoint2();
    // A press runs no hit test; it just falls through to the return below.
    if (event.getType() == EventType::MouseButtonRelease)
        hitTester->hitTest(at, akDMG::DocumentHitTester::Release);
    else if (event.getType() == EventType::MouseMove)
        hitTester->hitTest(at, akDMG::DocumentHitTester::Drag);
    // With two buttons down, the first release leaves the mask non-zero and ends here; the second
    // one goes on to change the selection.
    if (event.getType() != EventType::MouseButtonRelease || event.getButtonMask() != 0)
        return;
    akSupport::DebugPrint trace("onMouseEvent", akSupport::kDebugSelection);
    // This branch comes before the button and click count checks, so a release of any button over
    // nothing clears the selection. An already empty selection sends no signal.
    if (candidates->empty()) {
        if (selection->empty())
            return;
        trace("Selection manip clearing selection");
        selection->clear();
        sigSelectionChanged.send();
        return;
    }
    // Releases with click count 1 or 2 each toggle; from the third on they are ignored.
    if (event.getButton() != 1 || event.getClickCount() > 2)
        return;
    trace("Selection manip toggling candiates in selection");
    // The toggle has to read the candidates before the hit tester is cleared.
    selection->toggle(*candidates);
    hitTester->clear();
    trace("Selection manip sees %d items in the selection set.", int(selection->items().size()));
    sigSelectionChanged.send();
}

}  // namespace akMNP
