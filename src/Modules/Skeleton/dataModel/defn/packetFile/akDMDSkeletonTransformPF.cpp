/*
 * Stores the transform's own data in one sub-packet and follows it with an empty one, which
 * reading opens and closes in the same place.
 */
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonTransform.h"

namespace akDMD {

void SkeletonTransform::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    {
        ioSubPacketScope sub(context);
        Transform::writePF(wi);
    }
    // The braces make a temporary that closes at once; with parentheses this would declare a
    // variable named context.
    ioSubPacketScope{context};
}

void SkeletonTransform::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    {
        ioSubPacketScope sub(context);
        Transform::readPF(ri);
    }
    ioSubPacketScope{context};
}

}  // namespace akDMD
