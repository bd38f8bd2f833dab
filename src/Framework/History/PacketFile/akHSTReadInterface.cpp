/*
 * Records the relations that the packet registry reports as read, so that an untyped address from
 * a file can be checked before it is used as a Relation.
 */
#include "Framework/History/PacketFile/akHSTReadInterface.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/History/akHSTRelation.h"
#include "Framework/PacketFile/akPFPacketRegistry.h"

namespace akHST {

ReadInterface::ReadInterface(akPF::ReadInterface& ri, akPF::PacketRegistry& registry) : akPF::BaseReadInterface(ri)
{
    registry.objectReadSignal().addCallback(
        new vxRTB::Function2ArgsMember<vx::TypeInfo, void*, ReadInterface>(this, &ReadInterface::onObjectRead),
        signalClient());
}

ReadInterface::~ReadInterface() = default;

void ReadInterface::onObjectRead(vx::TypeInfo type, void* object)
{
    // The cast from void* is valid only because the reported type is exactly Relation.
    if (type == vx::TypeInfo(typeid(Relation)))
        mRelations[object] = static_cast<Relation*>(object);
}

Relation* ReadInterface::findRelation(void* object) const
{
    // The address is only compared, not dereferenced, so it may belong to any object.
    auto found = object ? mRelations.find(object) : mRelations.end();
    return found == mRelations.end() ? nullptr : found->second.get();
}

}  // namespace akHST
