/*
 * Both pen recognisers pass the events to the shared tap and drag rules, adding the pen's event
 * types and the recogniser's own interval.
 */
#include "Framework/Events/akEVPenGestures.h"

#include "Framework/Events/akEVPointerGesture.h"

namespace akEV {

namespace {
const PointerKinds kPen = {EventType::PenDown, EventType::PenMove, EventType::PenUp};
}  // namespace

Gesture::State DragPen::onGetState(const Events& events, double elapsed)
{
    return pointerDragState(events, elapsed, getRecognitionInterval(), kPen);
}

Gesture::State TapPen::onGetState(const Events& events, double elapsed)
{
    return pointerTapState(events, elapsed, getRecognitionInterval(), kPen);
}

}  // namespace akEV
