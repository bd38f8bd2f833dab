// akMNP::PointManip, a draggable 3D point shown as an icon.
#pragma once

#include <memory>

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/Graphics/akGRHitTestConfig.h"
#include "Framework/Manipulators/akMNPManipulator.h"

namespace akDMG {
class ImageAtPoint;
class Projector;
class SnapClient;
class SnapResult;
}  // namespace akDMG
namespace akTXN {
template <class T>
class ImmutableValue;
}

namespace akMNP {

/// Claimed only through a hit on its icon. A drag moves the point to where
/// the touch projects through the projector or, when it snaps, to where the
/// document's snap manager puts it; the snap marker then stands in for the
/// icon until the next event. The projector always passes through the point.
class PointManip : public Manipulator {
public:
    using Signal = vxRTB::Signal2Args<const akEV::MouseEvent&, vx::Reference<PointManip>>;

    /// Null, and "Manipulators" says so, without a projector.
    static vx::Reference<PointManip> create(const vxLinear::Point& position, vx::Reference<akDMG::Projector> projector,
                                            const vxString::CString& imageName, bool snap);
    ~PointManip() override;

    /// On a press, before the point moves.
    Signal sigBeforeModificationStart;
    /// After the point moved on a move or a release.
    Signal sigModified;
    /// After the point moved on a press.
    Signal sigModificationStart;
    /// On a release, after sigModified.
    Signal sigModificationEnd;

    virtual vxLinear::Point getPosition() const { return mPosition; }
    /// Moves the point and the projector through it; sends no signal.
    virtual void setPosition(const vxLinear::Point& position);
    /// Not transacted by itself: the caller's transaction records it.
    void changeImage(const vxString::CString& name);
    const vxString::CString& imageName() const { return mImageName; }

    /// The pick of snapping: document items only, within 30 pixels, never
    /// a manipulator's item or one of a selected object.
    static akGR::HitTestConfig getHitTestConfig();

    void onTransact(akTXN::Serializer& s) override;
    void onTxnModified() override;
    void onTxnDestroyed() override;

protected:
    PointManip(const vxLinear::Point& position, vx::Reference<akDMG::Projector> projector,
               const vxString::CString& imageName, bool snap);

    bool wantsMouseInteraction(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    void onMouseEvent(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    void onDraw(akGR::DrawContext& context) override;

private:
    using SnapValue = akTXN::ImmutableValue<vx::Reference<akDMG::SnapResult>>;

    void moveTo(const akEV::MouseEvent& event, const vxLinear::Point& position);
    const akDMG::SnapResult* heldSnap() const;

    vx::Reference<akDMG::ImageAtPoint> mImage;
    vxLinear::Point mPosition;
    vx::Reference<akDMG::Projector> mProjector;
    bool mSnap;
    std::unique_ptr<akDMG::SnapClient> mSnapClient;
    vx::Reference<SnapValue> mSnapValue;
    vxString::CString mImageName;
};

}  // namespace akMNP
