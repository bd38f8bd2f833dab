// The attribute base sub-packet, the first thing of every attribute packet
// (nested once per class level between akDMD::Attribute and the type):
//   sub-packet { owner reference, next instance reference, previous
//                instance reference }
// A ring of one names the attribute itself twice.
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/DataModel/defn/PacketFile/akDMDWriteInterface.h"
#include "Framework/DataModel/defn/akDMDAttribute.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

namespace akDMD {

void Attribute::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    ioSubPacketScope sub(context);
    context.writeReference(WriteInterface::identity(mOwner), false);
    context.writeReference(WriteInterface::identity(mNext), false);
    context.writeReference(WriteInterface::identity(mPrevious), false);
}

void Attribute::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    {
        ioSubPacketScope sub(context);
        if (ReadInterface* dri = ReadInterface::find(ri))
            dri->readAttributeLinks();
        else
            context.setError(ioContextError);
    }
    mModCount = 0;
}

}  // namespace akDMD
