// akHUD::Manager, the owner of a document's HUD: its root view and draw
// algorithm, the items' bookkeeping and the hover state.
//
// Not yet here: hit testing and the event-client side (claiming
// interactions, routing clicks, drags, keys, wheel and motion to items),
// which build on the graphics framework's scene picking.
#pragma once

#include <memory>

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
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
class Manager {
public:
    /// The viewport is the document's and outlives the manager; the draw
    /// system is the current call information's.
    explicit Manager(const vxGeom::Viewport& viewport);
    /// Releases the root view (and so the tree), the draw algorithm and the
    /// cursor slot.
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    /// Puts the view under the root view, which the first call makes: "root",
    /// spanning the viewport in pixels.
    void addView(vx::Reference<View2d> view);
    /// A view leaves its parent: it stops being active, hovered or an
    /// eavesdropper.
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

    View2d* root() const { return mRoot.get(); }
    DrawAlg& drawAlg() const { return *mDrawAlg; }
    int drawID() const { return mDrawID; }
    const HitItem& activeItem() const { return mActiveItem; }
    const vx::vector<HitItem>& hoverItems() const { return mHoverItems; }

private:
    std::unique_ptr<DrawAlg> mDrawAlg;
    vx::Reference<akSupport::CursorSlot> mCursorSlot;
    vx::Reference<View2d> mRoot;
    HitItem mActiveItem;
    vx::vector<Item*> mEavesdroppers;
    vx::vector<HitItem> mHoverItems;
    const vxGeom::Viewport& mViewport;
    int mDrawID;
    bool mModified = true;
    bool mShown = false;
    Orientation mOrientation = 3;
};

}  // namespace akHUD
