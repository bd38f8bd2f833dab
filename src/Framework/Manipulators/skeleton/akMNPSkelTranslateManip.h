// akMNP::SkelTranslateManip, the skeleton tool's handle that moves a joint,
// or a limb with everything below it.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Framework/Manipulators/skeleton/akMNPSkelManip.h"

namespace akMNP {

/// A drag from a joint moves that joint alone (kept at least the minimum
/// radius from its parent); a drag from a limb moves the limb's upper end
/// and everything below it rigidly. Each step is measured from the press.
/// The end of each interaction sends the point of interest and the end.
class SkelTranslateManip : public SkelManip {
public:
    SkelTranslateManip();

    /// Moves the segment root and its descendants by delta from the press.
    void applyToSegment(const vxLinear::Vector& delta) const;

protected:
    bool wantsMouseInteraction(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    void onMouseEvent(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    void onDraw(akGR::DrawContext& context) override;
    bool showVertex(const Vertex* vertex) const override;

private:
    Vertex* mHeld = nullptr;
    Segment* mHeldSegment = nullptr;
    Vertex* mSegmentRoot = nullptr;
    vxLinear::Line mDragPlane;
    vxLinear::Point mPressPoint;
    vxLinear::Point mStart;
    vx::map<Vertex*, vxLinear::Point> mDescendants;
};

}  // namespace akMNP
