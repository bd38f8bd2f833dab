/*
 * Recognises mouse clicks and drags by handing the buffered events to the shared pointer
 * functions, with the mouse's press, move and release types and each recogniser's own interval.
 */
#include "Framework/Events/akEVMouseGestures.h"

#include "Framework/Events/akEVPointerGesture.h"

namespace akEV {

namespace {
const PointerKinds kMouse = {EventType::MouseButtonPress, EventType::MouseMove, EventType::MouseButtonRelease};
}  // namespace

Gesture::State ClickMouse::onGetState(const Events& events, double elapsed)
{
    return pointerTapState(events, elapsed, getRecognitionInterval(), kMouse);
}

Gesture::State DragMouse::onGetState(const Events& events, double elapsed)
{
    return pointerDragState(events, elapsed, getRecognitionInterval(), kMouse);
}

}  // namespace akEV
