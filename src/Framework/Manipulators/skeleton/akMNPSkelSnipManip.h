// akMNP::SkelSnipManip, the row of icons over a nominated joint: remove the
// joint, cut, copy and paste the limb below it.
#pragma once

#include "Framework/Manipulators/skeleton/akMNPSkelManip.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelSnapshot.h"

namespace akMNP {

/// Made for one nominated joint. The icons carry labels 2 (remove joint),
/// 3 (cut), 4 (copy) and 5 (paste), or 0 with their ghosted images while
/// disabled. Every action ends by nominating the next joint (or none); a tap
/// elsewhere nominates what it hits. The clipboard belongs to the creator,
/// which keeps it longer than any snip manipulator.
class SkelSnipManip : public SkelManip {
public:
    enum Icon : int { kRemoveJoint = 2, kCut = 3, kCopy = 4, kPaste = 5 };

    SkelSnipManip(Vertex* joint, vx::Reference<akDMA::SkelSnapshot>& clipboard);

    Vertex* joint() const { return mJoint; }
    /// Whether the icon of the label acts now.
    bool isEnabled(Icon icon) const;
    /// Removes the segments and vertices below the joint (and their twins),
    /// inside an open modification.
    void deleteLimb();

protected:
    bool wantsMouseInteraction(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    void onMouseEvent(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    void onDraw(akGR::DrawContext& context) override;
    bool showVertex(const Vertex* vertex) const override { return vertex == mJoint; }
    void objectTxnModified(const akDMD::Object* object) override;

private:
    Vertex* mJoint;
    Vertex* mNeighbour = nullptr;
    vx::Reference<akDMA::SkelSnapshot>* mClipboard;
    akRES::ImageKey mIconImages[8];
};

}  // namespace akMNP
