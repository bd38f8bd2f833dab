/*
 * Holds the touches of one platform event and tells from their phases whether an interaction
 * starts, changes or ends. The answers are worked out on each call, so they follow the touch
 * objects as they are at that moment. Building from a map shares those objects, while the copy
 * constructor, which onClone uses, makes new ones.
 */
#include "Framework/Events/akEVTouchEvent.h"

namespace akEV {

TouchEvent::TouchEvent(const TouchMap& touches) : Event(EventType::ScreenTouch), mTouches(touches) {}

TouchEvent::TouchEvent(const TouchEvent& other)
    : Event(other), mHistoricalData(other.mHistoricalData), mLogicalInteractionStart(other.mLogicalInteractionStart)
{
    // Entries arrive in ascending id, so the end is the right insertion hint each time. Cloning
    // keeps a later change to one event's touch out of the other event.
    for (const auto& entry : other.mTouches)
        mTouches.insert(mTouches.end(), {entry.first, entry.second->clone()});
}

Touch* TouchEvent::getAnyTouch() const
{
    return mTouches.empty() ? nullptr : mTouches.begin()->second.get();
}

Touch* TouchEvent::find(int id) const
{
    const auto found = mTouches.find(id);
    return found == mTouches.end() ? nullptr : found->second.get();
}

bool TouchEvent::isInteractionStart() const
{
    if (mLogicalInteractionStart)
        return true;
    for (const auto& entry : mTouches)
        if (entry.second->getPhase() != TouchPhase::TouchBegan)
            return false;
    return true;
}

bool TouchEvent::isInteractionEnd() const
{
    for (const auto& entry : mTouches)
        if (!entry.second->isDone())
            return false;
    return true;
}

bool TouchEvent::isInteractionChange() const
{
    bool joinedOrLeft = false;
    for (const auto& entry : mTouches)
        if (entry.second->getPhase() == TouchPhase::TouchBegan || entry.second->isDone())
            joinedOrLeft = true;
    // One finger landing while another moves is a change: not all began and not all are done. One
    // landing as another lifts is a change too, unless the event is marked as a logical start.
    return joinedOrLeft && !isInteractionStart() && !isInteractionEnd();
}

Point TouchEvent::getMidpoint() const
{
    if (mTouches.empty())
        return Point();
    // Doubles keep the sums from overflowing and the fraction until the end: (1,0) and (2,-3)
    // average to (1.5,-1.5), which gives (1,-1).
    double x = 0, y = 0;
    for (const auto& entry : mTouches) {
        x += entry.second->getPosition().x;
        y += entry.second->getPosition().y;
    }
    const double n = mTouches.size();
    return Point{std::int32_t(x / n), std::int32_t(y / n)};
}

vx::Reference<Event> TouchEvent::onCreateInteractionEnd() const
{
    TouchMap ended;
    for (const auto& entry : mTouches) {
        const Touch& touch = *entry.second;
        if (touch.isDone())
            continue;
        // The current position also serves as the previous one, so the ending touch shows no
        // movement.
        ended[entry.first] = new Touch(touch.getID(), touch.getPosition(), touch.getPosition(), 0,
                                       TouchPhase::TouchEnded, touch.getTimestamp());
    }
    if (ended.empty())
        return nullptr;
    return new TouchEvent(ended);
}

vx::Reference<Event> TouchEvent::onClone() const
{
    return new TouchEvent(*this);
}

bool identical(const TouchEvent& a, const TouchEvent& b)
{
    if (a.isLogicalInteractionStart() != b.isLogicalInteractionStart())
        return false;
    const TouchMap& left = a.getTouches();
    const TouchMap& right = b.getTouches();
    if (left.size() != right.size())
        return false;
    // Equal sizes let the test on l bound r as well, and ascending ids pair the entries up.
    for (auto l = left.begin(), r = right.begin(); l != left.end(); ++l, ++r)
        if (l->first != r->first || *l->second != *r->second)
            return false;
    return true;
}

}  // namespace akEV
