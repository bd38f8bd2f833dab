// akHUD::Manager, the owner of a document's HUD: its root view and draw
// algorithm, the items' bookkeeping and hover state, and the event client
// through which HUD items receive input.
#pragma once

#include <memory>

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "Framework/Events/akEVClient.h"
#include "Framework/Events/akEVDragTouchFilter.h"
#include "Framework/Events/akEVMouseInteractionDescriptor.h"
#include "Framework/HUD/akHUDDrawAlg.h"
#include "Framework/HUD/akHUDHitItem.h"
#include "Framework/HUD/akHUDView2d.h"

namespace akSupport {
class CursorSlot;
}

namespace akHUD {

/// The interface orientation code that the interface layer passes.
using Orientation = int;

/// One per document, registered in the document's call information, where
/// every item finds it. Main thread only.
///
/// As the document's most recently registered event client it is offered
/// every new interaction first: it claims clicks, single-finger taps and
/// drags that land on an item, and every one of them while a modal item is
/// active. Within an owned interaction a descriptor lives from the first
/// button press to the last release; its target gets the press, the moves
/// and the release, each offered up the tree until an item consumes it.
/// The active item is set at the press and cleared at the release unless
/// it stays active; it is not counted, so an item leaves the slot (its view
/// is removed) before it is destroyed.
class Manager : public akEV::Client {
public:
    /// Remembers the press of an owned interaction and the item it goes to.
    class MouseInteractionDescriptor : public akEV::MouseInteractionDescriptor {
    public:
        /// Empty until the press chooses one.
        HitItem target;

    protected:
        /// Offers the event up the tree from the target, when it has one.
        void doSendTriggeringEvent(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    };

    /// Registers with the dispatcher as a multi-touch client. The viewport
    /// is the document's and outlives the manager; the draw system is the
    /// current call information's.
    Manager(akEV::Dispatcher& dispatcher, const vxGeom::Viewport& viewport);
    /// Releases the root view (and so the tree), the draw algorithm and the
    /// cursor slot.
    ~Manager() override;
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    /// Puts the view under the root view, which the first call makes: "root",
    /// spanning the viewport in pixels.
    void addView(vx::Reference<View2d> view);
    /// A view leaves its parent: it stops being active, hovered, an
    /// eavesdropper or the target of the interaction under way.
    void removeView(View2d* view);
    /// An item is destroyed: it stops being hovered or an eavesdropper.
    void remove(Item* item);

    void setModified() { mModified = true; }
    bool isModified() const { return mModified; }
    void show(bool shown) { mShown = shown; }
    bool isShown() const { return mShown; }
    /// Stored, and the root view redrawn; nothing reads it back.
    void setOrientation(Orientation orientation);
    Orientation orientation() const { return mOrientation; }
    /// Holds a reference to the slot; the manager does nothing else with it.
    void setCursorSlot(akSupport::CursorSlot* slot);
    /// Fits the root view, when there is one, to the viewport's size.
    void updateViewport();
    /// Only while shown and modified: fits the root view and draws the tree.
    void draw();
    /// Returns the draw identifier and deletes the manager.
    void destroy();

    /// Both lists sorted by HitItem order: the items that left get
    /// setHovered(false), then those that entered setHovered(true); the new
    /// list becomes the hover list. True when anything left or entered.
    bool updateHoverState(const vx::vector<HitItem>& oldList, const vx::vector<HitItem>& newList);
    /// The hover state from the items under the point; true when it changed.
    bool updateHoverItems(const vxLinear::Point2& point);
    /// Another item becomes active: the old one sees its press or drag end,
    /// and the descriptor's new target a press, when one is under way.
    void setActiveItem(const HitItem& hit);
    /// The items under a point of the viewport (pixels, y up), the root fitted
    /// to the viewport first: at most one.
    void hitTest(const vxLinear::Point2& point, vx::vector<HitItem>& result);

    // The event client: claims only clicks, mouse drags, and taps, drags and
    // two-finger drags whose first event holds at most one touch.
    bool wantInteraction(akEV::InteractionType type, const akEV::Event& event) override;
    void startInteraction(akEV::InteractionType type, const akEV::Event& event) override;
    void event(akEV::InteractionType type, const akEV::Event& event) override;
    void endInteraction(akEV::InteractionType type, const akEV::Event& event) override;
    /// Takes motion over an item and while an item is active.
    bool mouseMotion(const akEV::MouseEvent& event) override;
    bool mouseHover(const akEV::MouseEvent& event) override;
    /// Up the tree from the active item, to the first enabled, visible item
    /// that consumes it.
    bool keyState(const akEV::KeyEvent& event) override;
    /// Up the tree from the item under the wheel.
    bool wheel(const akEV::WheelEvent& event) override;
    bool eavesdropping() const override { return !mEavesdroppers.empty(); }

    void onMouseDown(akEV::InteractionType type, const akEV::MouseEvent& event);
    void onMouseUp(akEV::InteractionType type, const akEV::MouseEvent& event);
    /// Taps and drags follow their first finger, in mouse form.
    void onTouchEvent(akEV::InteractionType type, const akEV::TouchEvent& event);

    View2d* root() const { return mRoot.get(); }
    DrawAlg& drawAlg() const { return *mDrawAlg; }
    int drawID() const { return mDrawID; }
    const HitItem& activeItem() const { return mActiveItem; }
    const vx::vector<HitItem>& hoverItems() const { return mHoverItems; }
    /// Null outside a press and its release.
    const MouseInteractionDescriptor* descriptor() const { return mDescriptor.get(); }

private:
    static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    /// The item and its ancestors, each enabled one in turn, until one
    /// consumes the event; the label goes to the item only.
    static void offerMouseEvent(const HitItem& target, akEV::InteractionType type, const akEV::MouseEvent& event);
    void clearActiveItem();
    /// The mouse form of an owned interaction's event.
    void mouseEvent(akEV::InteractionType type, const akEV::MouseEvent& event);
    void tellEavesdroppers(akEV::InteractionType type, const akEV::Event& event);

    akEV::DragTouchFilter mDragFilter;
    std::unique_ptr<DrawAlg> mDrawAlg;
    vx::Reference<akSupport::CursorSlot> mCursorSlot;
    vx::Reference<View2d> mRoot;
    HitItem mActiveItem;
    vx::vector<Item*> mEavesdroppers;
    vx::vector<HitItem> mHitItems;
    vx::vector<HitItem> mHoverItems;
    const vxGeom::Viewport& mViewport;
    std::unique_ptr<MouseInteractionDescriptor> mDescriptor;
    int mDrawID;
    bool mModified = true;
    bool mInInteraction = false;
    bool mShown = false;
    Orientation mOrientation = 3;
};

}  // namespace akHUD
