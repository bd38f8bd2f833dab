// The tap and drag rules that the mouse and pen recognisers share.
#pragma once

#include "Framework/Events/akEVGesture.h"

namespace akEV {

/// The event types that play press, move and release for one kind of pointer.
struct PointerKinds {
    EventType press;
    EventType move;
    EventType release;
};

/// A tap (a click, a pen tap): failed past the interval or when the first
/// event is no press; failed on a move out of the threshold square of the
/// press, recognized on a release inside it (of the pressed button, for a
/// mouse); else possible.
Gesture::State pointerTapState(const Events& events, double elapsed, double interval, const PointerKinds& kinds);

/// A drag: failed when the first event is no press; recognized past the
/// interval, or on a press, move or release outside the threshold square of
/// the press; failed on a release inside it; else possible.
Gesture::State pointerDragState(const Events& events, double elapsed, double interval, const PointerKinds& kinds);

}  // namespace akEV
