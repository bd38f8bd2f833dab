/*
 * Translates one finger's state into a mouse event and compares two such states, with the phase
 * alone deciding the type of mouse event.
 */
#include "Framework/Events/akEVTouch.h"

#include "Framework/Events/akEVMouseEvent.h"

namespace akEV {

Touch::Touch(int id, Point position, Point previousPosition, int tapCount, TouchPhase phase, double timestamp)
    : mPosition(position), mPreviousPosition(previousPosition), mTimestamp(timestamp), mId(id), mTapCount(tapCount),
      mPhase(phase)
{
}

bool Touch::isDone() const
{
    return mPhase == TouchPhase::TouchEnded || mPhase == TouchPhase::TouchCancelled;
}

vx::Reference<MouseEvent> Touch::asMouseEvent() const
{
    EventType type = EventType::MouseMove;
    if (mPhase == TouchPhase::TouchBegan)
        type = EventType::MouseButtonPress;
    else if (isDone())
        type = EventType::MouseButtonRelease;
    // The mask tells what is still held after the event, so a release carries 0 although its
    // button is 1.
    const int buttonMask = type == EventType::MouseButtonRelease ? 0 : 1;
    return new MouseEvent(type, 1, buttonMask, 0, mTapCount, mPosition);
}

bool Touch::operator!=(const Touch& other) const
{
    // Time stamps count too, so a finger resting at the same place with a newer time differs.
    return mId != other.mId || mPosition != other.mPosition || mPreviousPosition != other.mPreviousPosition ||
           mTapCount != other.mTapCount || mPhase != other.mPhase || mTimestamp != other.mTimestamp;
}

}  // namespace akEV
