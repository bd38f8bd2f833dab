// akPF::Writer, the base of document writers.
#pragma once

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace akPF {

class WriteInterface;

/// Writes a document's objects when the file's write-packets signal is sent;
/// akPF::write connects it for one write with signalClient().
class Writer {
public:
    virtual ~Writer() = default;

    virtual void onWritePackets(WriteInterface& wi) = 0;

    vxRTB::SignalClient& signalClient() { return mSignalClient; }

private:
    vxRTB::SignalClient mSignalClient;
};

}  // namespace akPF
