/*
 * Prepares and tears down the state of one file read: registerAllTypes makes the class registry
 * and broadcasts it, and whatever module interfaces are added meanwhile stay owned here until
 * destruction.
 */
#include "Framework/PacketFile/akPFReadInterface.h"

#include "Framework/PacketFile/akPFBaseReadInterface.h"
#include "Framework/PacketFile/akPFPacketRegistry.h"
#include "Framework/PacketFile/akPFRegisterPacketsMsg.h"
#include "Framework/Support/akSupportCallInfo.h"

namespace akPF {

ReadInterface::ReadInterface(ioReadContext& context) : ioClientReadContext(context) {}

ReadInterface::~ReadInterface()
{
    // Deleted while mRegistry is still set, so a module's destructor can still reach registry().
    for (BaseReadInterface* module : mModules)
        delete module;
    mRegistry.reset();
}

void ReadInterface::addModuleInterface(BaseReadInterface* module)
{
    mModules.push_back(module);
}

void ReadInterface::registerAllTypes(ioSimplePacketRegistry& registry)
{
    mRegistry = std::make_unique<PacketRegistry>(registry, this);
    RegisterPacketsMsg message(*this, *mRegistry);
    if (auto* broadcaster = akSupport::ci().get<akSupport::Broadcaster>())
        broadcaster->broadcast(message);
}

}  // namespace akPF
