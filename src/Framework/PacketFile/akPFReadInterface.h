// akPF::ReadInterface, what every persistent class is handed while a project
// file is read.
#pragma once

#include "Components/Base/PacketFile/ioClientReadContext.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

#include <memory>

class ioSimplePacketRegistry;

namespace akTXN {
class Manager;
}

namespace akPF {

class BaseReadInterface;
class PacketRegistry;

/// The file-level read interface: holds the reading context, the modules'
/// own read interfaces and the file's class registry, and lives for one read.
/// Destroying it deletes the module interfaces in list order, then the
/// registry, then its connections.
class ReadInterface : public ioClientReadContext {
public:
    explicit ReadInterface(ioReadContext& context);
    ~ReadInterface() override;

    /// The manager the objects read are created in; null until set.
    akTXN::Manager* txnMgr() const { return mTxnMgr; }
    void setTxnMgr(akTXN::Manager& manager) { mTxnMgr = &manager; }

    /// Null until the packet-type registry's registration has run.
    PacketRegistry* registry() const { return mRegistry.get(); }

    /// Takes ownership of a module's interface.
    void addModuleInterface(BaseReadInterface* module);
    const vx::vector<BaseReadInterface*>& moduleInterfaces() const { return mModules; }
    /// The first module interface of dynamic type T, or null.
    template <class T>
    T* findModuleInterface() const
    {
        for (BaseReadInterface* module : mModules)
            if (T* found = dynamic_cast<T*>(module))
                return found;
        return nullptr;
    }

    /// The registration hook, connected to the file's packet-type registry:
    /// makes the class registry and broadcasts RegisterPacketsMsg so that
    /// every module registers its classes.
    void registerAllTypes(ioSimplePacketRegistry& registry);

    /// Owns the connections this interface makes.
    vxRTB::SignalClient& signalClient() { return mSignalClient; }

private:
    vxRTB::SignalClient mSignalClient;
    vx::vector<BaseReadInterface*> mModules;  // owned
    akTXN::Manager* mTxnMgr = nullptr;
    std::unique_ptr<PacketRegistry> mRegistry;
};

}  // namespace akPF
