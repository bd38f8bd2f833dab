// The pen recognisers: a drag and a tap.
#pragma once

#include "Framework/Events/akEVGesture.h"

namespace akEV {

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
