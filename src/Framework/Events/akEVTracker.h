// akEV::Tracker, which follows the client that consumes a dispatcher's events.
#pragma once

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace akEV {

class Client;
class Dispatcher;

/// Tells its listeners (the cursor manager) when the consuming client
/// changes; a run of events consumed by the same client is told once.
class Tracker {
public:
    explicit Tracker(Dispatcher& dispatcher);
    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;

    /// Null when no client consumed the event.
    vxRTB::SignalArg<Client*> sigEventConsumerChanged;

    void onClient(Client* client);

private:
    vxRTB::SignalClient mSignalClient;
    Client* mLastConsumer = nullptr;
};

}  // namespace akEV
