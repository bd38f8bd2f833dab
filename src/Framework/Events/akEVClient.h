// akEV::Client, the base of every event consumer.
#pragma once

#include "Framework/Events/akEVTypes.h"

namespace akEV {

class Dispatcher;
class Event;
class KeyEvent;
class MouseEvent;
class WheelEvent;

/// Registers with a dispatcher for its whole life. Multi-touch clients see
/// touch and pen events as they are, the others in mouse form. The
/// dispatcher ignores what startInteraction, event and endInteraction do;
/// for the other operations true means the client took the event.
class Client {
public:
    Client(Dispatcher& dispatcher, bool multiTouchEnabled);
    virtual ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    /// Claims the interaction that this event starts.
    virtual bool wantInteraction(InteractionType type, const Event& event) = 0;
    /// The first event of a claimed interaction.
    virtual void startInteraction(InteractionType type, const Event& event) = 0;
    /// Every further event of the interaction, and every event of an
    /// interaction the client eavesdrops on.
    virtual void event(InteractionType type, const Event& event) = 0;
    /// The last event of the interaction.
    virtual void endInteraction(InteractionType type, const Event& event) = 0;
    virtual bool mouseMotion(const MouseEvent& event);
    virtual bool mouseHover(const MouseEvent& event);
    virtual bool keyState(const KeyEvent& event);
    virtual bool wheel(const WheelEvent& event);
    /// True for a client that gets a copy of every event of every claimed
    /// interaction.
    virtual bool eavesdropping() const;

    bool isMultiTouchEnabled() const { return mMultiTouchEnabled; }
    bool isEavesdropping() const { return eavesdropping(); }

private:
    Dispatcher& mDispatcher;
    bool mMultiTouchEnabled;
};

}  // namespace akEV
