// akHUD::Manager as an event client: claiming interactions, routing presses,
// moves and releases to the items, the active item, hover, keys and wheel.
#include <algorithm>

#include "Framework/Events/akEVKeyEvent.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/Events/akEVWheelEvent.h"
#include "Framework/HUD/akHUDItemIterator.h"
#include "Framework/HUD/akHUDManager.h"

namespace akHUD {

using akEV::EventType;
using akEV::InteractionType;
using akEV::MouseEvent;

namespace {

/// The interactions the HUD can own; the touch kinds only from one finger.
bool claimable(InteractionType type, const akEV::Event& event)
{
    switch (type) {
    case InteractionType::ClicKMouse:
    case InteractionType::DragMouse:
        return true;
    case InteractionType::TapTouch:
    case InteractionType::DragTouch:
    case InteractionType::DblDragTouch:
        // The cast holds only for a ScreenTouch, so the type is tested first; a touch interaction
        // carried by another kind of event passes without a finger count.
        return event.getType() != EventType::ScreenTouch ||
               static_cast<const akEV::TouchEvent&>(event).getTouches().size() <= 1;
    default:
        return false;
    }
}

/// A press or release made from the last event of an interaction.
vx::Reference<MouseEvent> remadeMouseEvent(const MouseEvent& last, EventType type, int clickCount)
{
    return new MouseEvent(type, last.getButton(), last.getButtonMask(), last.getModifierMask(), clickCount,
                          last.getPosition());
}

}  // namespace

void Manager::MouseInteractionDescriptor::doSendTriggeringEvent(InteractionType type, const MouseEvent& event)
{
    // An empty target swallows the event here, so onMouseDown() can send through its descriptor
    // even when the press hit nothing.
    if (target)
        offerMouseEvent(target, type, event);
}

void Manager::offerMouseEvent(const HitItem& target, InteractionType type, const MouseEvent& event)
{
    for (ItemUpIterator up(target.item2()); up.valid(); up.next()) {
        // The label belongs to the hit item alone: with label 3 the item gets 3 and its ancestors
        // get -1. A disabled item is passed over, but the climb goes on above it.
        const int label = up.item() == target.item2() ? target.label() : -1;
        if (up.item()->isEnabled() && up.item()->mouseEvent(type, event, label))
            return;
    }
}

void Manager::hitTest(const vxLinear::Point2& point, vx::vector<HitItem>& result)
{
    updateViewport();
    mDrawAlg->hitTest(point, result);
}

// Only empties the slot and offers no release, so onMouseUp() calls it after the real release has
// been delivered.
void Manager::clearActiveItem()
{
    print("HUD Mgr clearActiveItem");
    mActiveItem = HitItem();
}

bool Manager::wantInteraction(InteractionType type, const akEV::Event& event)
{
    print("HUD Mgr wantInteraction");
    if (!claimable(type, event))
        return false;
    // A modal item claims without a hit test, so that a press beside it still reaches
    // onMouseDown() and can end it at the release.
    if (mActiveItem && mActiveItem.item2()->isModal()) {
        print("HUD Mgr has active item");
        return true;
    }
    hitTest(akEV::position(event).asPoint2(), mHitItems);
    print("HUD Mgr hit %d items", int(mHitItems.size()));
    return !mHitItems.empty();
}

void Manager::startInteraction(InteractionType type, const akEV::Event& event)
{
    print("HUD Mgr startInteraction");
    // Set before the first event is passed on, because event() hands whatever arrives while the
    // flag is false to the eavesdroppers only.
    mInInteraction = true;
    this->event(type, event);
    // Told after the press, when the descriptor exists and its target can be left out. Of an owned
    // interaction the eavesdroppers get this first event and the last one, not those between.
    tellEavesdroppers(type, event);
}

void Manager::event(InteractionType type, const akEV::Event& event)
{
    print("HUD Mgr event");
    if (!mInInteraction) {
        tellEavesdroppers(type, event);
        return;
    }
    switch (event.getType()) {
    case EventType::MouseButtonPress:
    case EventType::MouseButtonRelease:
    case EventType::MouseMove:
        mouseEvent(type, static_cast<const MouseEvent&>(event));
        break;
    case EventType::KeyPress:
    case EventType::KeyRelease:
        keyState(static_cast<const akEV::KeyEvent&>(event));
        break;
    case EventType::ScreenTouch:
        onTouchEvent(type, static_cast<const akEV::TouchEvent&>(event));
        break;
    default:
        break;
    }
}

void Manager::endInteraction(InteractionType type, const akEV::Event& event)
{
    print("HUD Mgr endInteraction");
    // The reverse order of startInteraction(): a last release handled by event() deletes the
    // descriptor, and with it the knowledge of which item to leave out. The flag falls only once
    // that event has been routed.
    tellEavesdroppers(type, event);
    this->event(type, event);
    mInInteraction = false;
    mDragFilter.reset();
}

void Manager::mouseEvent(InteractionType type, const MouseEvent& event)
{
    switch (event.getType()) {
    case EventType::MouseButtonPress:
        onMouseDown(type, event);
        break;
    case EventType::MouseButtonRelease:
        onMouseUp(type, event);
        break;
    default:
        // A move without a press seen has nowhere to go.
        if (mDescriptor)
            mDescriptor->sendTriggeringEvent(type, event);
        break;
    }
}

void Manager::tellEavesdroppers(InteractionType type, const akEV::Event& event)
{
    Item* target = mDescriptor ? mDescriptor->target.item2() : nullptr;
    // An item may stop listening while it is told.
    const vx::vector<Item*> listeners = mEavesdroppers;
    for (Item* item : listeners) {
        if (item != target)
            item->eavesdroppedEvent(type, event);
    }
}

void Manager::onTouchEvent(InteractionType type, const akEV::TouchEvent& event)
{
    // A two-finger drag is claimed, yet its events stop here and no item gets a press from them.
    if (type != InteractionType::TapTouch && type != InteractionType::DragTouch)
        return;
    mDragFilter.event(event);
    if (mDragFilter.getState() == 0)
        return;
    mouseEvent(akEV::mapToMouse(type), *mDragFilter.getTouch()->asMouseEvent());
}

void Manager::onMouseDown(InteractionType type, const MouseEvent& event)
{
    print("HUD Mgr onMouseDown");
    // A second button pressed while the first is held is dropped, so one descriptor serves the
    // whole press.
    if (!event.isFirstButtonPress())
        return;
    hitTest(event.getPosition().asPoint2(), mHitItems);
    print("HUD Mgr hit %d items", int(mHitItems.size()));
    // Kept local until the target is chosen: setActiveItem() then normally finds no descriptor and
    // just fills the slot, and the item gets its press once, from the end of this method.
    auto descriptor = std::make_unique<MouseInteractionDescriptor>();
    if (mHitItems.empty()) {
        print("down on nothing");
    } else {
        const HitItem& hit = mHitItems.front();
        if (mActiveItem && mActiveItem.item2() == hit.item2()) {
            print("down on active item");
            setActiveItem(hit);
            descriptor->target = mActiveItem;
        } else if (mActiveItem && mActiveItem.item2()->isModal()) {
            // The press reaches nobody; the release ends the active item.
            print("down on nothing - deactivate");
        } else {
            print(mActiveItem ? "down on something else" : "down on something");
            setActiveItem(hit);
            descriptor->target = hit;
        }
    }
    mHitItems.clear();
    mDescriptor = std::move(descriptor);
    mDescriptor->sendTriggeringEvent(type, event);
}

void Manager::onMouseUp(InteractionType type, const MouseEvent& event)
{
    print("HUD Mgr onMouseUp");
    if (!event.isLastButtonRelease() || !mDescriptor)
        return;
    // The release goes to the target of the press, wherever the pointer is now. isStayActive() is
    // asked afterwards, so a handler can still change the answer.
    mDescriptor->sendTriggeringEvent(type, event);
    updateHoverItems(event.getPosition().asPoint2());
    if (mActiveItem && !mActiveItem.item2()->isStayActive())
        clearActiveItem();
    mDescriptor.reset();
}

// Moves a press under way from one item to another. If A is being dragged when B becomes active, A
// gets a release at the last position, B a press with click count 1, and the later moves and the
// real release go to B. Without a press only the slot changes.
void Manager::setActiveItem(const HitItem& hit)
{
    print("HUD Mgr setActiveItem...");
    if (hit.item2() == mActiveItem.item2()) {
        if (hit)
            mActiveItem = hit;
        return;
    }
    auto lastEvent = [this]() -> const MouseEvent* {
        if (!mDescriptor || !mDescriptor->triggeringEvent())
            return nullptr;
        // Touches become mouse events before they reach the descriptor, so the cast holds. A
        // release as the last event means the press is over, and nothing is remade from it.
        auto* last = static_cast<const MouseEvent*>(mDescriptor->triggeringEvent().get());
        return last->getType() == EventType::MouseButtonRelease ? nullptr : last;
    };
    if (mActiveItem && mDescriptor && mDescriptor->target.item2() == mActiveItem.item2()) {
        // This release bypasses the descriptor, whose triggering event is therefore still the
        // press or move when lastEvent() is asked again for the new item.
        if (const MouseEvent* last = lastEvent())
            offerMouseEvent(mDescriptor->target, mDescriptor->triggeringInteraction(),
                            *remadeMouseEvent(*last, EventType::MouseButtonRelease, last->getClickCount()));
    }
    mActiveItem = hit;
    if (!mDescriptor)
        return;
    if (!mActiveItem) {
        mDescriptor->target = HitItem();
    } else if (mDescriptor->target.item2() != mActiveItem.item2()) {
        if (const MouseEvent* last = lastEvent()) {
            vx::Reference<MouseEvent> press = remadeMouseEvent(*last, EventType::MouseButtonPress, 1);
            mDescriptor->target = mActiveItem;
            mDescriptor->sendTriggeringEvent(mDescriptor->triggeringInteraction(), *press);
        }
    }
}

bool Manager::updateHoverItems(const vxLinear::Point2& point)
{
    vx::vector<HitItem> hovered;
    hitTest(point, hovered);
    std::sort(hovered.begin(), hovered.end());
    // A copy, because updateHoverState() replaces mHoverItems while it still needs the old list;
    // it also expects both lists sorted.
    const vx::vector<HitItem> before = mHoverItems;
    return updateHoverState(before, hovered);
}

bool Manager::mouseMotion(const MouseEvent& event)
{
    const bool changed = updateHoverItems(event.getPosition().asPoint2());
    const vx::vector<Item*> listeners = mEavesdroppers;
    for (Item* item : listeners)
        item->eavesdroppedMouseMotionEvent(event);
    // `changed` makes the motion that leaves the last item count as taken, though the hover list
    // is empty by then.
    return changed || !mHoverItems.empty() || mActiveItem;
}

bool Manager::mouseHover(const MouseEvent&)
{
    if (!mActiveItem)
        return false;
    print("HUD consumed mouseHover event");
    return true;
}

bool Manager::keyState(const akEV::KeyEvent& event)
{
    if (!mActiveItem) {
        print("HUD Mgr ignored key event");
        return false;
    }
    for (ItemUpIterator up(mActiveItem.item2()); up.valid(); up.next()) {
        Item* item = up.item();
        if (item->isEnabled() && item->isVisible() && item->keyEvent(event))
            return true;
    }
    return false;
}

bool Manager::wheel(const akEV::WheelEvent& event)
{
    hitTest(event.getPosition().asPoint2(), mHitItems);
    print("HUD Mgr hit %d items", int(mHitItems.size()));
    if (mHitItems.empty()) {
        print("HUD Mgr ignored wheel event");
        return false;
    }
    // The item under the wheel is active for this event only. An item that was active before loses
    // the slot for good, while a wheel over nothing has returned above and leaves it alone.
    setActiveItem(mHitItems.front());
    bool consumed = false;
    for (ItemUpIterator up(mActiveItem.item2()); up.valid() && !consumed; up.next()) {
        Item* item = up.item();
        consumed = item->isEnabled() && item->isVisible() && item->wheelEvent(event);
    }
    clearActiveItem();
    mHitItems.clear();
    return consumed;
}

}  // namespace akHUD
