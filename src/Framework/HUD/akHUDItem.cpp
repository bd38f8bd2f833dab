// akHUD::Item.
#include "Framework/HUD/akHUDItem.h"

#include <cassert>

#include "Framework/Events/akEVKeyEvent.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Graphics/akGRDrawData.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/HUD/akHUDItemIterator.h"
#include "Framework/HUD/akHUDManager.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akHUD {

using akEV::EventType;
using akEV::InteractionType;

Item::Item() : mManager(akSupport::ci().get<Manager>())
{
    akGR::DrawSystem* system = akGR::currentDrawSystem();
    assert(mManager && system && "HUD items are made inside a document");
    mDrawData = system->getDrawData(this, true);
    // The flags are set directly because redraw() cannot run here: its tree walk tells views from
    // objects by dynamic_cast, and during this constructor the object is still a plain Item.
    mManager->setModified();
    setModificationFlag(SelfModified);
}

Item::~Item()
{
    // The derived parts are already destroyed at this point, so the manager may only compare the
    // pointer, as its remove does. The manager has to outlive its items for this call.
    mManager->remove(this);
    delete mDrawData;
}

void Item::setEnabled(bool enabled)
{
    if (enabled == mEnabled)
        return;
    mEnabled = enabled;
    redraw();
}

void Item::setVisible(bool visible)
{
    if (visible == mVisible)
        return;
    mVisible = visible;
    if (!visible)
        clearDrawData();
    setModificationFlag(VisibilityChanged);
    markAncestors(DescendantVisibilityChanged);
    // When hiding, the item now fails the visibility filter of the walk in redraw(), so no
    // descendant is marked. When showing, the visible descendants are marked AncestorModified.
    redraw();
}

void Item::setHovered(bool hovered, int label)
{
    akSupport::DebugPrint trace("setHovered", akSupport::kDebugHUD);
    trace("HUD Item setHovered %d %s", label, hovered ? "hovered" : "unhovered");
    // The state is stored before the handler runs, so a handler that asks isHovered() or
    // hoverLabel() sees the new values. The label is kept on leaving too.
    mHovered = hovered;
    mHoverLabel = label;
    if (hovered)
        onHoverOver(label);
    else
        onHoverOut(label);
    redraw();
}

void Item::redraw()
{
    mManager->setModified();
    setModificationFlag(SelfModified);
    markAncestors(DescendantModified);
    // The walk crosses into embedded 2D and 3D content, and a hidden item cuts off its whole
    // subtree. The start item is left out because it already carries SelfModified.
    for (ItemIterator it(this, ItemIterator::PreOrder, akHUD::isVisible, nullptr); it.valid(); it.next()) {
        if (it.item() != this)
            it.item()->setModificationFlag(AncestorModified);
    }
}

void Item::markAncestors(ModificationFlag flag)
{
    ItemUpIterator up(this);
    // The first next() steps past the item itself. Stopping at an ancestor that already has the
    // flag relies on everything above it having the flag too, so flags must not be cleared on
    // upper items alone. Repeated changes under one parent then cost a single step each.
    for (up.next(); up.valid() && !up.item()->getModificationFlag(flag); up.next())
        up.item()->setModificationFlag(flag);
}

void Item::clearDrawData()
{
    if (mDrawData)
        mDrawData->clear();
}

bool Item::getModificationFlag(int flag) const
{
    // The range is checked first because shifting by a negative count or by the width of the int
    // is undefined. Flag 3 tests the mask 8.
    return flag >= 0 && flag < 32 && (mModificationFlags & (1 << flag)) != 0;
}

bool Item::mouseEvent(InteractionType type, const akEV::MouseEvent& event, int label)
{
    // A handler may take the item out of its tree.
    vx::Reference<Item> keep(this);
    // Set before the dispatch, so a combination without a handler, such as a move under
    // ClicKMouse, counts as consumed. The flag is read again after the handler, which is why the
    // item must be kept alive until the return.
    mConsumed = true;
    EventType eventType = event.getType();
    if (type == InteractionType::DragMouse) {
        if (eventType == EventType::MouseButtonPress)
            onDragBegin(event, label);
        else if (eventType == EventType::MouseMove)
            onDrag(event, label);
        else if (eventType == EventType::MouseButtonRelease)
            onDragEnd(event, label);
    } else if (type == InteractionType::ClicKMouse) {
        if (eventType == EventType::MouseButtonPress)
            onClickPress(event, label);
        else if (eventType == EventType::MouseButtonRelease)
            onClickRelease(event, label);
    }
    return mConsumed;
}

bool Item::keyEvent(const akEV::KeyEvent& event)
{
    vx::Reference<Item> keep(this);
    mConsumed = true;
    // Unlike the mouse and wheel wrappers, this one answers with the handler's return value, so an
    // override decides by what it returns and not by mConsumed.
    if (event.getType() == EventType::KeyPress)
        return onKeyPress(event);
    if (event.getType() == EventType::KeyRelease)
        return onKeyRelease(event);
    return true;
}

bool Item::wheelEvent(const akEV::WheelEvent& event)
{
    vx::Reference<Item> keep(this);
    mConsumed = true;
    onWheelEvent(event);
    return mConsumed;
}

void Item::eavesdroppedEvent(InteractionType type, const akEV::Event& event)
{
    onEavesdroppedEvent(type, event);
}

void Item::eavesdroppedMouseMotionEvent(const akEV::MouseEvent& event)
{
    onEavesdroppedMouseMotionEvent(event);
}

void Item::onClickPress(const akEV::MouseEvent&, int)
{
    mConsumed = false;
}
void Item::onClickRelease(const akEV::MouseEvent&, int)
{
    mConsumed = false;
}
void Item::onDragBegin(const akEV::MouseEvent&, int)
{
    mConsumed = false;
}
void Item::onDrag(const akEV::MouseEvent&, int)
{
    mConsumed = false;
}
void Item::onDragEnd(const akEV::MouseEvent&, int)
{
    mConsumed = false;
}
void Item::onTouchEvent(InteractionType, const akEV::TouchEvent&, int)
{
    mConsumed = false;
}
void Item::onWheelEvent(const akEV::WheelEvent&)
{
    mConsumed = false;
}

bool Item::onKeyPress(const akEV::KeyEvent&)
{
    mConsumed = false;
    return false;
}

bool Item::onKeyRelease(const akEV::KeyEvent&)
{
    mConsumed = false;
    return false;
}

bool isVisible(const Item* item)
{
    return item->isVisible();
}

}  // namespace akHUD
