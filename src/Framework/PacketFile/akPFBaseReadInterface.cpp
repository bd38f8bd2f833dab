/*
 * Lends a module's reader the file interface's context, and disconnects its callbacks before its
 * members are destroyed.
 */
#include "Framework/PacketFile/akPFBaseReadInterface.h"

#include "Framework/PacketFile/akPFReadInterface.h"

namespace akPF {

BaseReadInterface::BaseReadInterface(ReadInterface& ri) : ioClientReadContext(ri.getContext()), mRi(ri) {}

BaseReadInterface::~BaseReadInterface()
{
    mSignalClient.disconnectAll();
}

}  // namespace akPF
