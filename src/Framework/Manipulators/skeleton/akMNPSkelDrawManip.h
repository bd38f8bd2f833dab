// akMNP::SkelDrawManip, the skeleton tool's handle that grows limbs out of
// joints and splits limbs with new joints.
#pragma once

#include "Framework/Manipulators/skeleton/akMNPSkelManip.h"

namespace akMNP {

/// A drag out of a joint grows one new limb that follows the finger on a
/// plane through the joint facing the camera; a tap on a joint nominates it;
/// a tap on a limb shows the insert icon (label 1) there, and a tap on the
/// icon or a double tap on the limb splits it.
class SkelDrawManip : public SkelManip {
public:
    static vx::Reference<SkelDrawManip> create();

    /// Grows the limb from the held joint to the pixel; final on the release.
    void apply(const vxLinear::Point2& screenPoint, bool final);

    Segment* pickedSegment() const { return mPicked; }

protected:
    SkelDrawManip();

    bool wantsMouseInteraction(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    void onMouseEvent(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    void onDraw(akGR::DrawContext& context) override;
    void objectTxnModified(const akDMD::Object* object) override;

private:
    void splitPicked();

    Vertex* mHeld = nullptr;
    Segment* mPicked = nullptr;
    double mInsertParam = 0;
    Segment* mGrown = nullptr;
    akRES::ImageKey mInsertIcon;
};

}  // namespace akMNP
