// The mouse recognisers: a click and a drag.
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

}  // namespace akEV
