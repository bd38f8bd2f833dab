// akMNP::ImpScaleManip, the scale tool's handle: a vertical drag from a
// joint scales the limb below it about the joint.
#pragma once

#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Framework/Manipulators/skeleton/akMNPSkelManip.h"

namespace akMNP {

/// A drag (never a tap) from a joint of non-zero class claims it; every bone
/// below the joint keeps its direction and has its length and both end
/// strengths multiplied by 1 + 0.2 per inch dragged up, never below the
/// minimum radius, measured from the press.
class ImpScaleManip : public SkelManip {
public:
    static vx::Reference<ImpScaleManip> create();

    void apply(const vxLinear::Point2& position, bool finish);
    Vertex* joint() const { return mJoint; }

protected:
    ImpScaleManip();

    bool wantsMouseInteraction(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    void onMouseEvent(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    void onDraw(akGR::DrawContext& context) override;
    bool showVertex(const Vertex* vertex) const override;

private:
    void clearLimb();

    Vertex* mJoint = nullptr;
    vxLinear::Point2 mPressPosition;
    vx::map<Vertex*, vxLinear::Vector> mLimbOffsets;
    vx::map<Segment*, vxLinear::Tuple2> mStartStrengths;
    vx::map<Vertex*, Vertex*> mLimbParents;
    /// The limb's vertices parents first, the order a step places them in.
    vx::vector<Vertex*> mLimbOrder;
    akRES::ImageKey mArrowsImage;
};

}  // namespace akMNP
