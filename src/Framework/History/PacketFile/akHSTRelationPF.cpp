// Relation contents, inside the registry's sub-packet:
//   string name
//   sub-packet { int numKeys, numKeys x int key }
//   reference usage of the owning manager
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/History/PacketFile/akHSTReadChecks.h"
#include "Framework/History/akHSTRelation.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

namespace akHST {

Relation::Relation(akPF::ReadInterface& ri) : akTXN::RefCountedObject(ri.txnMgr()) {}

void Relation::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    context.writeCString(mName.asChar());
    {
        ioSubPacketScope sub(context);
        context.writeInt(mKeys.size());
        for (int key : mKeys)
            context.writeInt(key);
    }
    context.writeReference(mManager, false);
}

void Relation::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    transact();
    mName = context.readCString();
    {
        ioSubPacketScope sub(context);
        const int count = readCount(context);
        mKeys.clear();
        for (int i = 0; i < count && readOK(context); ++i) {
            int key;
            if (readKey(context, key))
                mKeys.push_back(key);
        }
    }
    // The id could name an object of any class: the manager that lists this
    // relation sets itself as its owner instead (Manager::readPF).
    context.useReference(context.readReference());
}

}  // namespace akHST
