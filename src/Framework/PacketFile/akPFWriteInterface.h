// akPF::WriteInterface, what every persistent class is handed while a
// project file is written.
#pragma once

#include "Components/Base/PacketFile/ioClientWriteContext.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

#include <memory>

class ioSimplePacketRegistry;

namespace akPF {

class BaseWriteInterface;
class PacketRegistry;

/// The file-level write interface: holds the writing context, the
/// write-packets signal the document writer connects to, the modules' own
/// write interfaces and the file's class registry; lives for one write.
class WriteInterface : public ioClientWriteContext {
public:
    using WritePacketsSignal = vxRTB::SignalArg<WriteInterface&>;

    explicit WriteInterface(ioWriteContext& context);
    ~WriteInterface() override;

    /// Null until the packet-type registry's registration has run.
    PacketRegistry* registry() const { return mRegistry.get(); }

    /// Takes ownership of a module's interface.
    void addModuleInterface(BaseWriteInterface* module);
    const vx::vector<BaseWriteInterface*>& moduleInterfaces() const { return mModules; }
    /// The first module interface of dynamic type T, or null.
    template <class T>
    T* findModuleInterface() const
    {
        for (BaseWriteInterface* module : mModules)
            if (T* found = dynamic_cast<T*>(module))
                return found;
        return nullptr;
    }

    /// The registration hook; see ReadInterface::registerAllTypes.
    void registerAllTypes(ioSimplePacketRegistry& registry);

    /// Sends the write-packets signal with this interface: every connected
    /// writer writes its objects, the newest connection first.
    void writeAllPackets();
    WritePacketsSignal& writePacketsSignal() { return mWritePackets; }

    /// Owns the connections this interface makes.
    vxRTB::SignalClient& signalClient() { return mSignalClient; }

private:
    vxRTB::SignalClient mSignalClient;
    WritePacketsSignal mWritePackets;
    vx::vector<BaseWriteInterface*> mModules;  // owned
    std::unique_ptr<PacketRegistry> mRegistry;
};

}  // namespace akPF
