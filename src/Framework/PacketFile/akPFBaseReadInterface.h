// akPF::BaseReadInterface, the base of every module's own read interface.
#pragma once

#include "Components/Base/PacketFile/ioClientReadContext.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace akPF {

class ReadInterface;

/// A module's read interface, bound to the file's: modules make one in their
/// registration handler and hand it to ReadInterface::addModuleInterface.
class BaseReadInterface : public ioClientReadContext {
public:
    explicit BaseReadInterface(ReadInterface& ri);
    /// Cuts the connections made with signalClient().
    ~BaseReadInterface() override;

    ReadInterface& ri() const { return mRi; }
    vxRTB::SignalClient& signalClient() { return mSignalClient; }

private:
    vxRTB::SignalClient mSignalClient;
    ReadInterface& mRi;
};

}  // namespace akPF
