// The touch recognisers: one-finger tap and drag, several-finger taps and
// the two-finger drag. Dbl and Trpl count fingers held at once.
#pragma once

#include "Framework/Events/akEVGesture.h"

namespace akEV {

/// One finger down and up without moving, within 0.2 s.
class TapTouch : public Gesture {
public:
    TapTouch() : Gesture(InteractionType::TapTouch, 0.2) {}

protected:
    State onGetState(const Events& events, double elapsed) override;
};

/// One finger that moves, or is held still past 0.2 s.
class DragTouch : public Gesture {
public:
    DragTouch() : Gesture(InteractionType::DragTouch, 0.2) {}

protected:
    State onGetState(const Events& events, double elapsed) override;
};

/// N fingers down together at some moment, none moving, never more than N,
/// all lifted within 0.2 s.
class MultiTapTouch : public Gesture {
protected:
    MultiTapTouch(InteractionType interaction, int fingerCount) : Gesture(interaction, 0.2), mFingerCount(fingerCount)
    {
    }

    State onGetState(const Events& events, double elapsed) override;

private:
    int mFingerCount;
};

/// A two-finger tap.
class DblTapTouch : public MultiTapTouch {
public:
    DblTapTouch() : MultiTapTouch(InteractionType::DblTapTouch, 2) {}
};

/// A three-finger tap.
class TrplTapTouch : public MultiTapTouch {
public:
    TrplTapTouch() : MultiTapTouch(InteractionType::TrplTapTouchInteraction, 3) {}
};

/// Two fingers, the second down before a one-finger drag is recognised, of
/// which one leaves its threshold square within 0.25 s of the first touch.
/// The interaction starts at the first event that holds both fingers.
class DblDragTouch : public Gesture {
public:
    DblDragTouch() : Gesture(InteractionType::DblDragTouch, 0.25) {}

protected:
    State onGetState(const Events& events, double elapsed) override;
};

}  // namespace akEV
