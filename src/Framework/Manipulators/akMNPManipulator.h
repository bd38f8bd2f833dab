// akMNP::Manipulator, the base of every in-scene handle: joint points,
// rotator rings, buttons beside a point, brush cursors.
#pragma once

#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/Events/akEVTypes.h"
#include "Framework/Transaction/akTXNRefCountedObject.h"

namespace akEV {
class KeyEvent;
class MouseEvent;
class PenEvent;
class TouchEvent;
}  // namespace akEV
namespace akDMG {
enum AffordanceState : int;
}
namespace akGR {
class DrawData;
struct DrawContext;
}  // namespace akGR
namespace vxGeom {
class Camera;
}

namespace akMNP {

class Manager;

/// Made only while a document's call information is current: the
/// constructor finds the akMNP::TxnManager, the akMNP::Manager and the
/// akGR::DrawSystem there, puts itself last in the manager's list and keeps
/// its own draw data, keyed by itself. The items it emits carry a label
/// naming the part of the handle; the manager's hit test answers (manipulator,
/// label). It lives in the manipulators' transaction manager, which records
/// nothing: the last counted reference destroys it at once, taking it out of
/// the manager and sending sigDestroyed.
///
/// States: inactive (activeLabel -1) or active with a label, moved only by
/// the manager; hovered while any label is hovered. Main thread only.
class Manipulator : public akTXN::RefCountedObject {
public:
    Manipulator();
    ~Manipulator() override;

    /// Sent with the manipulator when it is destroyed.
    vxRTB::SignalArg<Manipulator*> sigDestroyed;

    /// Draws the manipulators again at the next document update.
    void redraw();
    bool isMultitouch() const { return mMultitouch; }
    void setMultitouch(bool on) { mMultitouch = on; }

    // The manager's way to the handlers: each holds a reference for the
    // call, so a handler that drops the last outside reference to its own
    // manipulator still runs on a live object.
    void mouseEvent(akEV::InteractionType type, const akEV::MouseEvent& event);
    bool keyEvent(const akEV::KeyEvent& event);
    void touchEvent(akEV::InteractionType type, const akEV::TouchEvent& event);
    void penEvent(akEV::InteractionType type, const akEV::PenEvent& event);
    void mouseMotionEvent(const akEV::MouseEvent& event);
    bool hoverEvent(const akEV::MouseEvent& event);

    // Only the manager calls these four.
    void setActive(int label);
    void setInactive();
    void setHovered(bool over, int label);
    void draw(akGR::DrawContext& context);
    /// The manipulator's items leave the scene (while suppressed).
    void dontDraw();

    bool isActive() const;
    /// -1 while inactive, or when activated without a hit part.
    int activeLabel() const { return mActiveLabel; }
    bool isStayActive() const { return mStayActive; }
    bool isHovered() const { return !mHoveredLabels.empty(); }
    /// The icon variant of the state: selected while active, else
    /// highlighted while hovered.
    akDMG::AffordanceState affordanceState() const;
    /// While on, a change of the document camera calls onCameraChanged.
    void setViewDependent(bool on);
    bool isViewDependent() const { return mViewDependent; }
    Manager* manager() const { return mManager; }

    void onTransact(akTXN::Serializer& s) override;
    void onTxnModified() override;
    void onTxnDestroyed() override;
    void onTxnExtant() override;

protected:
    virtual bool wantsMouseInteraction(akEV::InteractionType type, const akEV::MouseEvent& event);
    virtual bool wantsKeyInteraction(akEV::InteractionType type, const akEV::KeyEvent& event);
    virtual bool wantsTouchInteraction(akEV::InteractionType type, const akEV::TouchEvent& event);
    virtual bool wantsPenInteraction(akEV::InteractionType type, const akEV::PenEvent& event);
    virtual void onActivate() {}
    virtual void onDeactivate() {}
    virtual void onMouseEvent(akEV::InteractionType type, const akEV::MouseEvent& event);
    /// True when the key was taken.
    virtual bool onKeyEvent(const akEV::KeyEvent& event);
    virtual void onTouchEvent(akEV::InteractionType type, const akEV::TouchEvent& event);
    virtual void onPenEvent(akEV::InteractionType type, const akEV::PenEvent& event);
    virtual void onMouseMotionEvent(const akEV::MouseEvent& event);
    /// True when the hover was taken.
    virtual bool onMouseHoverEvent(const akEV::MouseEvent& event);
    virtual void onDraw(akGR::DrawContext& context);
    virtual void onHoverOver(int label);
    virtual void onHoverOut(int label);
    /// Asks for a redraw.
    virtual void onCameraChanged(vxGeom::Camera* camera);

private:
    friend class Manager;  // asks the wants questions

    Manager* mManager;
    akGR::DrawData* mDrawData;
    vx::set<int> mHoveredLabels;
    int mActiveLabel = -1;
    bool mStayActive = false;
    bool mDrawable = true;
    bool mMultitouch = false;
    bool mViewDependent = false;
    vxRTB::Connection* mCameraConnection = nullptr;
};

}  // namespace akMNP
