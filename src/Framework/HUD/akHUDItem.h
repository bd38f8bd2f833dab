// akHUD::Item, the base of everything in a HUD tree: its state, its event
// entry points and handlers, its draw hooks and its modification flags.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/Events/akEVTypes.h"

namespace akEV {
class Event;
class KeyEvent;
class MouseEvent;
class TouchEvent;
class WheelEvent;
}  // namespace akEV
namespace akGR {
class Draw;
class DrawData;
}  // namespace akGR

namespace akHUD {

class Manager;

/// The HUD's reference-count base, with the contract of vx::ReferenceCount:
/// items are held through vx::Reference; the count is not thread-safe.
using ReferenceCount = vx::ReferenceCount;

/// A node of a HUD tree. Made only while a document's call information is
/// current: the constructor takes the document's HUD manager and draw system
/// from it. The event wrappers set `consumed` before calling a handler and
/// answer it; every base handler clears it, so an override that does not
/// call its base consumes the event. Main thread only.
class Item : public ReferenceCount {
public:
    /// Bit numbers of the modification flags, which tell the draw pass what
    /// to emit again; cleared after each frame.
    enum ModificationFlag {
        SelfModified = 0,
        DescendantModified = 1,
        AncestorModified = 2,
        VisibilityChanged = 3,
        DescendantVisibilityChanged = 4,
    };

    /// Flags the manager modified and the item SelfModified.
    Item();
    /// Tells the manager and deletes the item's draw data.
    ~Item() override;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    bool isEnabled() const { return mEnabled; }
    bool isVisible() const { return mVisible; }
    bool isHovered() const { return mHovered; }
    bool isStayActive() const { return mStayActive; }
    int hoverLabel() const { return mHoverLabel; }
    /// An active modal item takes every interaction until it is released.
    virtual bool isModal() const { return true; }

    void setEnabled(bool enabled);
    /// Hiding drops the item's draw items from the scene at once.
    void setVisible(bool visible);
    /// Runs in full, handlers and redraw, even when nothing changes.
    void setHovered(bool hovered, int label);

    /// Marks the item, its ancestors and its visible descendants for the
    /// next draw pass and flags the manager modified.
    void redraw();
    void clearDrawData();

    /// False for a flag number of 32 or more.
    bool getModificationFlag(int flag) const;
    void clearModificationFlags() { mModificationFlags = 0; }

    /// Calls the handler of the interaction and event type (press, move and
    /// release under DragMouse; press and release under ClicKMouse) and
    /// answers whether it consumed the event; true when there is none.
    bool mouseEvent(akEV::InteractionType type, const akEV::MouseEvent& event, int label);
    /// onKeyPress or onKeyRelease's answer; true for any other event type.
    bool keyEvent(const akEV::KeyEvent& event);
    bool wheelEvent(const akEV::WheelEvent& event);
    void eavesdroppedEvent(akEV::InteractionType type, const akEV::Event& event);
    void eavesdroppedMouseMotionEvent(const akEV::MouseEvent& event);

    // The label is the draw label hit on the item, -1 when the event reaches
    // the item as an ancestor of the item hit.
    virtual void onClickPress(const akEV::MouseEvent& event, int label);
    virtual void onClickRelease(const akEV::MouseEvent& event, int label);
    virtual void onDragBegin(const akEV::MouseEvent& event, int label);
    virtual void onDrag(const akEV::MouseEvent& event, int label);
    virtual void onDragEnd(const akEV::MouseEvent& event, int label);
    virtual bool onKeyPress(const akEV::KeyEvent& event);
    virtual bool onKeyRelease(const akEV::KeyEvent& event);
    virtual void onTouchEvent(akEV::InteractionType type, const akEV::TouchEvent& event, int label);
    virtual void onWheelEvent(const akEV::WheelEvent& event);
    virtual void onEavesdroppedEvent(akEV::InteractionType, const akEV::Event&) {}
    virtual void onEavesdroppedMouseMotionEvent(const akEV::MouseEvent&) {}
    virtual void onHoverOver(int) {}
    virtual void onHoverOut(int) {}

    // Called in this order with an emitter that already maps the item's
    // coordinates.
    virtual void preDraw(akGR::Draw&) const {}
    virtual void onDraw(akGR::Draw&) const {}
    virtual void postDraw(akGR::Draw&) const {}

    Manager* manager() const { return mManager; }
    akGR::DrawData* drawData() const { return mDrawData; }

    /// Printed in HUD debug output; names the view's viewport and scene.
    vxString::CString mName;

protected:
    /// An item that stays active keeps the HUD's input after its release,
    /// while it is modal, until it stops staying active.
    void setStayActive(bool stay) { mStayActive = stay; }
    void setModificationFlag(ModificationFlag flag) { mModificationFlags |= 1 << flag; }
    /// Sets `flag` on the ancestors up to the first that already has it.
    void markAncestors(ModificationFlag flag);

    bool mConsumed = true;

private:
    bool mEnabled = true;
    bool mVisible = true;
    bool mStayActive = false;
    bool mHovered = false;
    int mHoverLabel = -1;
    Manager* mManager;
    akGR::DrawData* mDrawData;
    int mModificationFlags = 0;
};

/// The filter of most iterations: the item's own visibility.
bool isVisible(const Item* item);

}  // namespace akHUD
