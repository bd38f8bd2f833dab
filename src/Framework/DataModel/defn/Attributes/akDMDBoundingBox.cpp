#include "Framework/DataModel/defn/Attributes/akDMDBoundingBox.h"

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/DataModel/defn/Attributes/akDMDTransform.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

namespace akDMD {

vxLinear::Range3d BoundingBox::toWorldSpace(const vxLinear::Range3d& range) const
{
    const Transform* transform = owner() ? owner()->findAttribute<Transform>() : nullptr;
    return transform ? range * transform->getObjToWorld() : range;
}

void BoundingBox::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    context.startSubPacket();
    Attribute::writePF(wi);
    context.endSubPacket();
    context.startSubPacket();
    context.endSubPacket();
}

void BoundingBox::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    context.startSubPacket();
    Attribute::readPF(ri);
    context.endSubPacket();
    context.startSubPacket();
    context.endSubPacket();
}

void BoundingBox::writeWithNoFieldsPF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    context.startSubPacket();
    BoundingBox::writePF(wi);
    context.endSubPacket();
    context.startSubPacket();
    context.endSubPacket();
}

void BoundingBox::readWithNoFieldsPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    context.startSubPacket();
    BoundingBox::readPF(ri);
    context.endSubPacket();
    context.startSubPacket();
    context.endSubPacket();
}

}  // namespace akDMD
