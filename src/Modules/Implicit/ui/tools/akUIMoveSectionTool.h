// akUI::MoveSectionTool, "ImpMoveSection": a draggable handle on every joint
// that moves the joint, or the unbranched part of its limb out to the free
// end, and two arrows that turn that part about the selected joint.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/UI/akUITool.h"
#include "Framework/UI/akUIToolInfo.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

namespace akEV {
class MouseEvent;
}
namespace akMNP {
class ButtonManip;
class PointManip;
class SelectionManip;
}  // namespace akMNP

namespace akUI {

/// Made with a handle per joint of the document's first skeleton (mirror
/// twins included; none without a skeleton), the last one made current.
/// The first drag of another handle selects its joint: the handle shows the
/// selected image, the section (the joint with every unbranched run from it
/// to a free end, each joint with its offset from the selected one) is
/// taken, and a joint of two or more limbs gets the arrows. The section is
/// rigid while dragged and changes only by the arrows; it, the joints by
/// index and the joint's limbs are working data that undo does not restore.
class MoveSectionTool : public Tool {
public:
    using Vertex = akDMD::Skeleton::Vertex;
    using Segment = akDMD::Skeleton::Segment;

    MoveSectionTool();
    ~MoveSectionTool() override;

    void onBeforeModificationStart(const akEV::MouseEvent& event, vx::Reference<akMNP::PointManip> handle);
    void onPointModified(const akEV::MouseEvent& event, vx::Reference<akMNP::PointManip> handle);
    void rotateCCW() { rotate(0.1); }
    void rotateCW() { rotate(-0.1); }
    /// Turns the section by `angle` radians about the line through the
    /// selected joint along the modelling plane's normal.
    void rotate(double angle);

    void onTransact(akTXN::Serializer& s) override;

    int handleCount() const { return int(mHandleIndices.size()); }
    /// Null when the joint has none.
    akMNP::PointManip* handleOf(const Vertex* vertex) const;
    akMNP::PointManip* currentHandle() const { return mCurrent.get(); }
    akMNP::ButtonManip* incrementArrow() const { return mIncrement.get(); }
    akMNP::ButtonManip* decrementArrow() const { return mDecrement.get(); }

private:
    void takeSection(Vertex* joint);
    void moveJoint(Vertex* joint, const vxLinear::Point& to);

    vxRTB::SignalClient mSignalClient;
    vx::Reference<akMNP::SelectionManip> mSelection;
    akDMD::Skeleton* mSkeleton = nullptr;
    vx::map<vx::Reference<akMNP::PointManip>, int> mHandleIndices;
    vx::map<int, Vertex*> mHandleVertices;
    vx::map<Vertex*, vxLinear::Vector> mSection;
    vx::Reference<akMNP::PointManip> mCurrent;
    vx::Reference<akMNP::PointManip> mPrevious;
    vx::Reference<akMNP::ButtonManip> mIncrement;
    vx::Reference<akMNP::ButtonManip> mDecrement;
    vx::vector<Segment*> mJointSegments;
};

class MoveSectionInfo : public ToolInfo {
public:
    MoveSectionInfo() : ToolInfo("ImpMoveSection") {}
    bool isApplicable() override { return true; }
    Tool* create() override { return new MoveSectionTool; }
};

}  // namespace akUI
