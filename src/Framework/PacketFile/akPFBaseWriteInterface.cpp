/*
 * Lends a module's writer the file interface's context, and disconnects its callbacks before its
 * members are destroyed.
 */
#include "Framework/PacketFile/akPFBaseWriteInterface.h"

#include "Framework/PacketFile/akPFWriteInterface.h"

namespace akPF {

BaseWriteInterface::BaseWriteInterface(WriteInterface& wi) : ioClientWriteContext(wi.getContext()), mWi(wi) {}

BaseWriteInterface::~BaseWriteInterface()
{
    mSignalClient.disconnectAll();
}

}  // namespace akPF
