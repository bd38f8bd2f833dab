#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonTransform.h"

namespace akDMD {

void SkeletonTransform::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    context.startSubPacket();
    Transform::writePF(wi);
    context.endSubPacket();
    context.startSubPacket();
    context.endSubPacket();
}

void SkeletonTransform::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    context.startSubPacket();
    Transform::readPF(ri);
    context.endSubPacket();
    context.startSubPacket();
    context.endSubPacket();
}

}  // namespace akDMD
