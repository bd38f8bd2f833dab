/*
 * Fills a registry with named packet types: sending the registration signal hands the registry to
 * its clients, which can call add.
 */
#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"

#include "Components/Base/PacketFile/ioSimplePacketType.h"

ioSimplePacketRegistry::ioSimplePacketRegistry(bool forReading) : ioPacketRegistry(forReading) {}

ioSimplePacketType* ioSimplePacketRegistry::add(const char* name)
{
    auto* type = new ioSimplePacketType(name, nullptr);
    if (supportedType(type))
        return type;
    delete type;
    return nullptr;
}

void ioSimplePacketRegistry::registerAllTypes()
{
    mRegistration.send(*this);
}
