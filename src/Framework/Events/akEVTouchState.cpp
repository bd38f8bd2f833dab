/*
 * Keeps three maps of touches by id over a sequence of touch events: as first seen, at the
 * previous event and at the latest. Events must be fed in order, because the movement and interval
 * queries compare a touch with what event() stored before.
 */
#include "Framework/Events/akEVTouchState.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/Support/akSupportDisplayUnits.h"

namespace akEV {

bool TouchState::event(const Event& event)
{
    if (event.getType() != EventType::ScreenTouch)
        return false;
    const TouchEvent& touches = static_cast<const TouchEvent&>(event);
    // With the map emptied, every touch below counts as first seen, so movement is measured anew
    // from where it is now.
    if (touches.isInteractionChange())
        mFirstTouches.clear();
    // The swap hands the last event's touches over without cloning them again; the clear then
    // drops the older ones.
    mPreviousTouches.swap(mCurrentTouches);
    mCurrentTouches.clear();

    // Ids the event no longer holds drop out of the first touches.
    TouchMap setAside;
    setAside.swap(mFirstTouches);
    for (const auto& [id, touch] : touches.getTouches()) {
        const auto kept = setAside.find(id);
        // A touch that begins under an id already held starts from its new position, not the old
        // one.
        if (touch->getPhase() == TouchPhase::TouchBegan || kept == setAside.end())
            mFirstTouches[id] = touch->clone();
        else
            mFirstTouches[id] = kept->second;
        mCurrentTouches[id] = touch->clone();
    }
    mInteractionStart = touches.isInteractionStart();
    mInteractionEnd = touches.isInteractionEnd();
    return true;
}

bool TouchState::anyMoved() const
{
    for (const auto& entry : mCurrentTouches)
        if (hasMoved(*entry.second))
            return true;
    return false;
}

bool TouchState::hasMoved(const Touch& touch) const
{
    const auto first = mFirstTouches.find(touch.getID());
    if (first == mFirstTouches.end())
        return false;
    return vxLinear::distance(touch.getPosition().asPoint2(), first->second->getPosition().asPoint2()) >
           akSupport::getMovingGestureThreshold();
}

double TouchState::getInterval(const Touch& touch) const
{
    const auto previous = mPreviousTouches.find(touch.getID());
    if (previous == mPreviousTouches.end())
        return 0;
    return touch.getTimestamp() - previous->second->getTimestamp();
}

}  // namespace akEV
