// akMNP::ButtonManip, an icon button at a point or beside a point handle.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/DataModel/gui/akDMGImageAffordance.h"
#include "Framework/Manipulators/akMNPManipulator.h"

namespace akMNP {

class PointManip;

/// Claimed only through a hit on its icon; a release sends sigClicked. It
/// sits at its own position, or follows its leader at a pixel offset until
/// the leader is destroyed.
class ButtonManip : public Manipulator {
public:
    static vx::Reference<ButtonManip> create(const vxString::CString& imageName, const vxLinear::Point& position,
                                             akDMG::AffordanceAlignment alignment);

    vxRTB::SignalVoid sigClicked;

    /// In viewport pixels from the anchor; takes effect at the next redraw.
    void setOffset(int x, int y);
    /// Null: stay at the button's own position.
    void setLeader(PointManip* leader);
    PointManip* leader() const { return mLeader; }

    void onTransact(akTXN::Serializer& s) override;

protected:
    ButtonManip(const vxString::CString& imageName, const vxLinear::Point& position,
                akDMG::AffordanceAlignment alignment);

    void onMouseEvent(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    void onDraw(akGR::DrawContext& context) override;

private:
    void onLeaderDestroyed(Manipulator* manipulator);
    void onLeaderMoved(const akEV::MouseEvent& event, vx::Reference<PointManip> point);

    PointManip* mLeader = nullptr;
    int mOffsetX = 0;
    int mOffsetY = 0;
    vx::Reference<akDMG::ImageAtPoint> mImage;
    vxLinear::Point mPosition;
};

}  // namespace akMNP
