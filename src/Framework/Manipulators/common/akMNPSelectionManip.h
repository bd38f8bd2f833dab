// akMNP::SelectionManip, tap selection of the document's objects.
#pragma once

#include "Framework/Manipulators/akMNPManipulator.h"

namespace akMNP {

/// Drives the document hit tester so that the candidate set follows the
/// pointer; a tap toggles the candidates in the document selection, or
/// clears the selection when it finds none. Needs the document's
/// akDMG::DocumentHitTester, akDMG::CandidateSet and akDMG::SelectionSet in
/// the call information; without them it claims nothing and says so.
class SelectionManip : public Manipulator {
public:
    enum InteractionPolicy : int { Always = 0, Never = 1, WhenCandidates = 2 };

    SelectionManip() = default;

    /// Sent after the manipulator changed the document selection.
    vxRTB::SignalVoid sigSelectionChanged;

    void setInteractionPolicy(InteractionPolicy policy);
    InteractionPolicy interactionPolicy() const { return InteractionPolicy(mPolicy); }

    void onTransact(akTXN::Serializer& s) override;

protected:
    bool wantsMouseInteraction(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    void onMouseEvent(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    void onMouseMotionEvent(const akEV::MouseEvent& event) override;

private:
    int mPolicy = Always;
};

}  // namespace akMNP
