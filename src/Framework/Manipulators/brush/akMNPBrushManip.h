// akMNP::BrushManip, the base of the handles that turn a finger on the
// sculpt mesh into one stroke of the sculpt engine, and draw the brush
// cursor.
#pragma once

#include <memory>

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Framework/Manipulators/akMNPManipulator.h"
#include "Framework/Support/Properties/akSupportPropertyModType.h"

namespace akDMD {
class Modification;
class SculptMesh;
}  // namespace akDMD
namespace akEV {
struct Point;
}
namespace akSCP {
class Stroke;
}
namespace akSupport {
class Property;
}
namespace vxGeom {
class CompactMesh;
}

namespace akMNP {

/// Multi-touch: it claims a one-finger tap, drag or press that starts on a
/// part of the mesh facing the viewer (a mouse click or drag anywhere on the
/// mesh), follows the interaction's first finger (touch 0), opens a stroke
/// at the press (mirrored across x = 0 while the session property
/// "ak.sculpt.symmetry" is true), feeds it every position, each inside a
/// modification of the sculpt-mesh attribute sent at once, and finishes it
/// at the release. The cursor, a translucent sphere of the brush size, sits
/// at the last sculpted point; the stroke's end and camera changes fire
/// sigPointOfInterest with it.
///
/// States: idle (no stroke) and stroking, from a press to the release. A
/// move or release without a stroke and a press during one break the
/// caller's contract: they are ignored and said so on "Manips". Without a
/// mesh nothing is claimed and every event is ignored. Main thread only.
class BrushManip : public Manipulator {
public:
    ~BrushManip() override;

    vxRTB::SignalArg<const vxLinear::Point&> sigPointOfInterest;

    void showBrush();
    void hideBrush();
    /// The cursor radius, in world units.
    void setSize(double size);
    /// The strength as a fraction 0 to 1 of its range.
    void setStrengthPercent(double fraction);

    const vxLinear::Point& position() const { return mPosition; }
    double size() const { return mSize; }
    double strengthPercent() const { return mStrengthPercent; }
    bool isBrushVisible() const { return mBrushVisible; }
    bool isStroking() const { return mStroke != nullptr; }

    /// A stroke still open is finished as at a release where the finger last was.
    void onTxnDestroyed() override;

protected:
    explicit BrushManip(akDMD::SculptMesh* mesh);

    bool wantsMouseInteraction(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    bool wantsTouchInteraction(akEV::InteractionType type, const akEV::TouchEvent& event) override;
    void onMouseEvent(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    void onTouchEvent(akEV::InteractionType type, const akEV::TouchEvent& event) override;
    void onDraw(akGR::DrawContext& context) override;

    /// Makes the stroke and stores it in mStroke.
    virtual void onBeginStroke() = 0;
    /// After the stroke finished, before it is deleted.
    virtual void onEndStroke() = 0;

    akDMD::SculptMesh* mMesh;
    std::unique_ptr<akSCP::Stroke> mStroke;

private:
    /// The sculpt mesh under the pixel through the document camera.
    bool pick(const akEV::Point& point, vxLinear::Point& position, vxLinear::Normal& normal) const;
    void beginStroke(const akEV::Point& point);
    void endStroke(const akEV::Point& point);
    void finishStroke();
    void addPoint(const akEV::Point& point);
    void updatePosition(const akEV::Point& point);
    void onCameraModified(const akDMD::Modification& modification);
    void onPropertyModified(vx::Reference<const akSupport::Property> property, akSupport::PropertyModType kind);

    vx::Reference<vxGeom::CompactMesh> mBrushMesh;
    vx::Reference<const akSupport::Property> mSymmetry;
    vxLinear::Point mPosition = vxLinear::Point::origin;
    double mSize = 0;
    double mStrengthPercent = 0;
    bool mBrushVisible = false;
};

}  // namespace akMNP
