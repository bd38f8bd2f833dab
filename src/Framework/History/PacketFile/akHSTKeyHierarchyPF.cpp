// Key hierarchy contents, one sub-packet:
//   int numParents
//   numParents x { int parent, int numChildren, numChildren x int child }
// Only parent to children is stored; the mirror is rebuilt on reading.
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/History/PacketFile/akHSTReadChecks.h"
#include "Framework/History/akHSTKeyHierarchy.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

namespace akHST {

void KeyHierarchy::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    ioSubPacketScope sub(context);
    context.writeInt(mParentChildMap.size());
    for (const auto& [parent, children] : mParentChildMap) {
        context.writeInt(parent);
        context.writeInt(children.size());
        for (int child : children)
            context.writeInt(child);
    }
}

void KeyHierarchy::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    transact();
    ioSubPacketScope sub(context);
    const int numParents = readCount(context);
    for (int i = 0; i < numParents && readOK(context); ++i) {
        int parent;
        if (!readKey(context, parent))
            break;
        mParentChildMap[parent];
        const int numChildren = readCount(context);
        for (int j = 0; j < numChildren && readOK(context); ++j) {
            int child;
            if (readKey(context, child))
                addLink(parent, child);
        }
        // A parent entry without children would break the map's invariant.
        if (mParentChildMap[parent].empty())
            mParentChildMap.erase(parent);
    }
}

}  // namespace akHST
