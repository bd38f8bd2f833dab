// akPF::Reader, the base of document readers.
#pragma once

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace akPF {

/// A document reader takes part in a read by subscribing itself to
/// RegisterPacketsMsg for its lifetime and, in its handler, connecting to
/// the registry's object-read signal; akPF::read makes no call on it.
class Reader {
public:
    virtual ~Reader() = default;

    vxRTB::SignalClient& signalClient() { return mSignalClient; }

private:
    vxRTB::SignalClient mSignalClient;
};

}  // namespace akPF
