/*
 * Holds the state of one file write: registerAllTypes makes the class registry and broadcasts it
 * to the modules, and writeAllPackets then signals the connected writers, which find registry()
 * null if registration has not run.
 */
#include "Framework/PacketFile/akPFWriteInterface.h"

#include "Framework/PacketFile/akPFBaseWriteInterface.h"
#include "Framework/PacketFile/akPFPacketRegistry.h"
#include "Framework/PacketFile/akPFRegisterPacketsMsg.h"
#include "Framework/Support/akSupportCallInfo.h"

namespace akPF {

WriteInterface::WriteInterface(ioWriteContext& context) : ioClientWriteContext(context) {}

WriteInterface::~WriteInterface()
{
    for (BaseWriteInterface* module : mModules)
        delete module;
    mRegistry.reset();
}

void WriteInterface::addModuleInterface(BaseWriteInterface* module)
{
    mModules.push_back(module);
}

void WriteInterface::registerAllTypes(ioSimplePacketRegistry& registry)
{
    // Null where the reading side passes itself, as there is no ReadInterface during a write.
    mRegistry = std::make_unique<PacketRegistry>(registry, nullptr);
    RegisterPacketsMsg message(*this, *mRegistry);
    if (auto* broadcaster = akSupport::ci().get<akSupport::Broadcaster>())
        broadcaster->broadcast(message);
}

void WriteInterface::writeAllPackets()
{
    mWritePackets.send(*this);
}

}  // namespace akPF
