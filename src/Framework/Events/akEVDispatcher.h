// akEV::Dispatcher, the single entry of a document's raw events.
#pragma once

#include <memory>

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace akEV {

class Client;
class Event;

/// Routes motion, hover, wheel and unparsed key events to one client and
/// everything else through its gesture parser; offers each new interaction
/// to its clients, newest first, gives it to the first that claims it (the
/// focus) and feeds the focus every event of it, with copies to the clients
/// that eavesdrop. While a focus exists, motion, hover, wheel and key events
/// are offered to it alone. Clients and the tracker must go before the
/// dispatcher; a client must stay registered while it is the focus.
/// Main thread only.
class Dispatcher {
public:
    Dispatcher();
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    /// Puts the client first.
    void addClient(Client* client);
    /// Removes the client's first entry; does not clear the focus.
    void removeClient(Client* client);

    /// The caller keeps the event alive for the call and has opened a context.
    void dispatch(const Event& event);

    /// A client has claimed a new interaction.
    vxRTB::SignalArg<Client&> sigInteractionStarted;
    /// The finishing events of the focus's interaction are about to be sent.
    vxRTB::SignalArg<Client&> sigInteractionEnding;
    /// The interaction is over; the focus is cleared right after.
    vxRTB::SignalArg<Client&> sigInteractionEnded;
    vxRTB::SignalArg<const Event&> sigPreEvent;
    vxRTB::SignalArg<const Event&> sigPostEvent;
    /// The client that consumed the event just delivered; null when none did.
    vxRTB::SignalArg<Client*> sigEventConsumer;

private:
    struct DispatcherImpl;
    std::unique_ptr<DispatcherImpl> mImpl;
};

}  // namespace akEV
