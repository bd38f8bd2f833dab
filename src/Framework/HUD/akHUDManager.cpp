// akHUD::Manager.
#include "Framework/HUD/akHUDManager.h"

#include <algorithm>
#include <cstdarg>
#include <iterator>
#include <vector>

#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Support/akSupportCursorSlot.h"
#include "Framework/Support/akSupportDebug.h"

namespace akHUD {

void Manager::print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    akSupport::Debug::getInstance().vprint(akSupport::kDebugHUD, true, format, args);
    va_end(args);
}

// The initialiser of mDrawID reads mDrawAlg, so mDrawAlg has to stay declared before it in the
// class.
Manager::Manager(akEV::Dispatcher& dispatcher, const vxGeom::Viewport& viewport)
    : akEV::Client(dispatcher, true), mDrawAlg(std::make_unique<DrawAlg>(akGR::currentDrawSystem())),
      mViewport(viewport),
      mDrawID(mDrawAlg->drawSystem()->allocateID())
{
    updateViewport();
}

Manager::~Manager()
{
    // The draw algorithm forgets the views while they live; the items'
    // destructors still call remove on this manager.
    mDrawAlg.reset();
    // Released in the body, while the eavesdropper and hover lists that remove searches still
    // exist.
    mRoot = nullptr;
}

void Manager::destroy()
{
    // The ID goes back through the draw algorithm's draw system, so this must come before the
    // deletion. The manager must have been made with new, and nothing may touch it after this
    // call.
    mDrawAlg->drawSystem()->freeID(mDrawID);
    mDrawID = -1;
    delete this;
}

void Manager::draw()
{
    // While the HUD is not shown, mModified stays set, so a pending change is drawn at the first
    // draw after it is shown.
    if (!mShown || !mModified)
        return;
    // Cleared before the pass, so that a change flagged during drawing is kept for the next call.
    mModified = false;
    updateViewport();
    if (mRoot)
        mDrawAlg->draw();
}

void Manager::addView(vx::Reference<View2d> view)
{
    if (!mRoot) {
        mRoot = new View2d();
        mRoot->mName = "root";
        updateViewport();
        mDrawAlg->setRoot(mRoot.get());
    }
    mRoot->addSubView(std::move(view));
}

void Manager::updateViewport()
{
    if (!mRoot)
        return;
    double width, height;
    mViewport.getSize(width, height);
    mRoot->setLeft(Coord{0.0, 0.0, true});
    mRoot->setRight(Coord{0.0, width, true});
    mRoot->setTop(Coord{0.0, 0.0, true});
    mRoot->setBottom(Coord{0.0, height, true});
}

void Manager::removeView(View2d* view)
{
    remove(view);
    if (mActiveItem.item2() == view)
        clearActiveItem();
    // The rest of an interaction under way reaches nobody rather than a
    // view that may be gone.
    if (mDescriptor && mDescriptor->target.item2() == view)
        mDescriptor->target = HitItem();
}

// Also called from the item's destructor, so the pointer is only compared and printed. A hovered
// item is dropped without a setHovered call. Erasing keeps the remaining hover items in order,
// which updateHoverState needs.
void Manager::remove(Item* item)
{
    auto eavesdropper = std::find(mEavesdroppers.begin(), mEavesdroppers.end(), item);
    if (eavesdropper != mEavesdroppers.end()) {
        print("HUD Mgr removeEavesdropper (%p)", static_cast<void*>(item));
        mEavesdroppers.erase(eavesdropper);
    }
    auto gone = std::remove_if(mHoverItems.begin(), mHoverItems.end(),
                               [item](const HitItem& hit) { return hit.item2() == item; });
    mHoverItems.erase(gone, mHoverItems.end());
    mModified = true;
}

void Manager::setOrientation(Orientation orientation)
{
    mOrientation = orientation;
    if (mRoot)
        mRoot->redraw();
}

void Manager::setCursorSlot(akSupport::CursorSlot* slot)
{
    mCursorSlot = slot;
}

// Both lists must be sorted by HitItem's operator<, as set_difference requires. Returns whether
// anything changed.
bool Manager::updateHoverState(const vx::vector<HitItem>& oldList, const vx::vector<HitItem>& newList)
{
    std::vector<HitItem> left, entered;
    std::set_difference(oldList.begin(), oldList.end(), newList.begin(), newList.end(), std::back_inserter(left));
    std::set_difference(newList.begin(), newList.end(), oldList.begin(), oldList.end(), std::back_inserter(entered));
    // Leaving comes before entering because item and label are compared together. When the pointer
    // moves from label 2 to label 5 of one item, it gets setHovered(false, 2), then
    // setHovered(true, 5), and ends hovered; the other order would leave it unhovered.
    for (const HitItem& hit : left)
        hit.item2()->setHovered(false, hit.label());
    for (const HitItem& hit : entered)
        hit.item2()->setHovered(true, hit.label());
    mHoverItems = newList;
    return !left.empty() || !entered.empty();
}

}  // namespace akHUD
