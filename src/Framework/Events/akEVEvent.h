// akEV::Event, the base of every input event.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/Events/akEVPoint.h"
#include "Framework/Events/akEVTypes.h"

namespace akEV {

/// An input event, shared through counted references. Events are not
/// changed once dispatched: a client that keeps one beyond the call that
/// handed it over keeps a clone. Each type is carried by one class (see
/// akEVTypes.h); the class's constructor checks that its type is one of its own.
class Event : public vx::ReferenceCount {
public:
    ~Event() override = default;

    EventType getType() const { return mType; }

    /// A new event of the same class and content.
    vx::Reference<Event> clone() const { return onClone(); }

    /// A new event that ends the interaction this event is part of, or null
    /// where nothing needs ending.
    virtual vx::Reference<Event> onCreateInteractionEnd() const = 0;

protected:
    explicit Event(EventType type) : mType(type) {}
    // The copy starts with no references (vx::ReferenceCount's copy).
    Event(const Event&) = default;

    virtual vx::Reference<Event> onClone() const = 0;

private:
    EventType mType;
};

/// The events of one interaction, oldest first.
using Events = vx::vector<vx::Reference<Event>>;

/// Where an event is for hit testing: a touch event's lowest-id touch, a
/// press, release, move or motion's mouse position; (0,0) for every other
/// type.
Point position(const Event& event);

}  // namespace akEV
