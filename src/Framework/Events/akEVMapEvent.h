// akEV::MapEvent, one event as one client sees it.
#pragma once

#include "Framework/Events/akEVEvent.h"

namespace akEV {

/// A short-lived view of an event and its interaction type, in the form a
/// client takes: multi-touch clients see touch and pen events as they are,
/// the others in mouse form. The view does not keep the event alive; the
/// mouse form is made on first demand and dies with the view, so a client
/// that keeps an event it was given keeps a clone.
class MapEvent {
public:
    MapEvent(const Event& event, InteractionType type) : mEvent(event), mType(type) {}
    MapEvent(const MapEvent&) = delete;
    MapEvent& operator=(const MapEvent&) = delete;

    /// The interaction type, mapped to its mouse counterpart when asMouse.
    InteractionType type(bool asMouse) const { return asMouse ? mapToMouse(mType) : mType; }
    /// The event itself, or when asMouse a touch's lowest-id touch or a pen
    /// down, move or up in mouse form; mouse, key, wheel and pen hover
    /// events stay as they are.
    const Event& event(bool asMouse) const;

private:
    const Event& mEvent;
    InteractionType mType;
    mutable vx::Reference<Event> mMouseForm;
};

}  // namespace akEV
