// akMNP::SkelRotateManip, the pose handle: rotator rings about a selected
// joint's freedom axes that turn the limb below it.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Framework/Manipulators/skeleton/akMNPSkelManip.h"

namespace akMNP {

/// A tap (or a press) on a joint with freedom lines selects it and shows one
/// ring per line (labels 1 to 3); dragging a ring turns everything below the
/// joint about that line by the angle the finger sweeps around the joint,
/// measured from the press. A tap elsewhere reselects or deselects; undo or
/// redo of the skeleton deselects.
class SkelRotateManip : public SkelManip {
public:
    static vx::Reference<SkelRotateManip> create();

    Vertex* joint() const { return mJoint; }
    const vx::vector<vxLinear::Line>& axes() const { return mAxes; }

protected:
    SkelRotateManip();

    bool wantsMouseInteraction(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    void onMouseEvent(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    void onDraw(akGR::DrawContext& context) override;
    bool showVertex(const Vertex* vertex) const override;
    void objectTxnModified(const akDMD::Object* object) override;

private:
    void applyRotation(const akEV::MouseEvent& event, int ring);

    Vertex* mJoint = nullptr;
    vx::map<Vertex*, vxLinear::Point> mLimbPositions;
    vx::vector<vxLinear::Line> mDragAxes;
    vx::vector<vxLinear::Line> mAxes;
    int mActiveRing = -1;
    vxLinear::Point2 mPressPosition;
    vx::vector<akRES::ImageKey> mRingImages;
    vx::vector<akRES::ImageKey> mActiveRingImages;
};

}  // namespace akMNP
