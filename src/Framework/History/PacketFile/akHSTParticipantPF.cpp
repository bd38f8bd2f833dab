// Participant contents, one sub-packet:
//   int state (0 free, 1 locked, 2 modified)
//   sub-packet { int numRelations, numRelations x reference usage }
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/History/PacketFile/akHSTReadChecks.h"
#include "Framework/History/akHSTParticipant.h"
#include "Framework/History/akHSTRelation.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

namespace akHST {

void Participant::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    ioSubPacketScope sub(context);
    context.writeInt(mState);
    {
        ioSubPacketScope inner(context);
        context.writeInt(mRelations.size());
        for (Relation* relation : mRelations)
            context.writeReference(relation, false);
    }
}

void Participant::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    transact();
    mRelations.clear();
    ioSubPacketScope sub(context);
    const int state = context.readInt();
    if (state < kFree || state > kModified)
        context.setError(ioContextBadInput);
    else
        mState = state;
    {
        ioSubPacketScope inner(context);
        const int count = readCount(context);
        // Kept as read; the manager drops any that is not one of its relations.
        for (int i = 0; i < count && readOK(context); ++i)
            if (void* object = context.readReferenceUsage())
                mRelations.insert(static_cast<Relation*>(object));
    }
}

}  // namespace akHST
