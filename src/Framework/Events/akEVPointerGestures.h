// The recognisers of mouse and pen contacts: taps (a click, a pen tap) and
// drags, over one set of rules for both kinds of pointer.
#pragma once

#include "Framework/Events/akEVGesture.h"

namespace akEV {

/// A press and a release of the same button without leaving the moving
/// threshold, within 0.2 s.
class ClickMouse : public Gesture {
public:
    ClickMouse() : Gesture(InteractionType::ClicKMouse, 0.2) {}

protected:
    State onGetState(const Events& events, double elapsed) override;
};

/// A press that leaves the moving threshold, or is held past 0.2 s.
class DragMouse : public Gesture {
public:
    DragMouse() : Gesture(InteractionType::DragMouse, 0.2) {}

protected:
    State onGetState(const Events& events, double elapsed) override;
};

/// The mouse drag's rules over pen events, with an interval of 0 s: a pen
/// contact is a drag unless it is lifted within the threshold before the
/// first evaluation with a positive elapsed time.
class DragPen : public Gesture {
public:
    DragPen() : Gesture(InteractionType::DragPen, 0.0) {}

protected:
    State onGetState(const Events& events, double elapsed) override;
};

/// A pen down and up without leaving the moving threshold, within 0.2 s.
class TapPen : public Gesture {
public:
    TapPen() : Gesture(InteractionType::TapPen, 0.2) {}

protected:
    State onGetState(const Events& events, double elapsed) override;
};

}  // namespace akEV
