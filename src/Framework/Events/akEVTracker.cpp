/*
 * Passes a dispatcher's consumer signal on when the client differs from the last one, which starts
 * as null, so a null at first is not sent.
 */
#include "Framework/Events/akEVTracker.h"

#include "Framework/Events/akEVDispatcher.h"

namespace akEV {

Tracker::Tracker(Dispatcher& dispatcher)
{
    dispatcher.sigEventConsumer.addCallback(new vxRTB::FunctionArgMember<Client*, Tracker>(this, &Tracker::onClient),
                                            mSignalClient);
}

void Tracker::onClient(Client* client)
{
    if (client == mLastConsumer)
        return;
    mLastConsumer = client;
    sigEventConsumerChanged.send(client);
}

}  // namespace akEV
