// akMNP::ImpFieldManip, the shape tool's handles that thicken or thin the
// body at either end of every limb.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Framework/Manipulators/skeleton/akMNPSkelManip.h"

namespace vxGeom {
struct MeshPlacement;
}

namespace akMNP {

/// One rod near each end of every limb, all in one pickable item (label
/// 1). Dragging a rod up by an inch multiplies that end's strength by
/// 2^0.75, down by an inch or more brings it to the lower limit; strengths
/// stay within the body's radius limits and every step is measured from the
/// press. While dragging, the body's cross-section at the rod is shown.
class ImpFieldManip : public SkelManip {
public:
    static vx::Reference<ImpFieldManip> create();

    /// The strengths at the press, two per limb of the list.
    void updateRadii();
    void applyStrengthDrag(const vxLinear::Point2& position, bool finish);
    /// The body's radius around the limb at the handle of `vertex`; 0
    /// without a body.
    float getRingRadius(const Segment* segment, const Vertex* vertex) const;
    /// Where the handle of the limb's end `vertex` sits.
    vxLinear::Point handlePoint(const Segment* segment, const Vertex* vertex) const;

    Segment* draggedSegment() const { return mSegment; }
    Vertex* draggedEnd() const { return mJoint; }

protected:
    ImpFieldManip();

    void onMouseEvent(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    void onDraw(akGR::DrawContext& context) override;
    void onObjectModified(const akDMD::Modification& modification) override;
    void objectTxnModified(const akDMD::Object* object) override;

private:
    void takeSegments();
    void drawStrengthHandle(vx::list<vxGeom::MeshPlacement>& list, const Segment* segment, const Vertex* vertex) const;

    Vertex* mJoint = nullptr;
    Segment* mSegment = nullptr;
    vx::vector<Segment*> mSegments;
    vx::map<Segment*, int> mSegmentIndex;
    vx::vector<float> mStartStrengths;
    vxLinear::Point2 mPressPosition;
    vx::Reference<vxGeom::CompactMesh> mRingMesh;
    vx::Reference<vxGeom::CompactMesh> mHandleMesh;
    akRES::ImageKey mArrowsImage;
};

}  // namespace akMNP
