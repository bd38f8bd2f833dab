// akPF::BaseWriteInterface, the base of every module's own write interface.
#pragma once

#include "Components/Base/PacketFile/ioClientWriteContext.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace akPF {

class WriteInterface;

/// A module's write interface, bound to the file's: modules make one in
/// their registration handler and hand it to WriteInterface::addModuleInterface.
class BaseWriteInterface : public ioClientWriteContext {
public:
    explicit BaseWriteInterface(WriteInterface& wi);
    /// Cuts the connections made with signalClient().
    ~BaseWriteInterface() override;

    WriteInterface& wi() const { return mWi; }
    vxRTB::SignalClient& signalClient() { return mSignalClient; }

private:
    vxRTB::SignalClient mSignalClient;
    WriteInterface& mWi;
};

}  // namespace akPF
