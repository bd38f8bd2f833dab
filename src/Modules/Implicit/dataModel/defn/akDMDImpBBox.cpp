#include "Modules/Implicit/dataModel/defn/akDMDImpBBox.h"

#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

namespace akDMD {

vxLinear::Range3d ImpBBox::onGetObjectSpace() const
{
    return vxLinear::Range3d();
}

vxLinear::Range3d ImpBBox::onGetObjectSpace(SubObject) const
{
    return vxLinear::Range3d();
}

vxGeom::OrientedBox ImpBBox::onGetOrientedObjectSpace(const Tolerances&, SubObject) const
{
    vxGeom::OrientedBox box;
    box.setUnbounded();
    return box;
}

Attribute* ImpBBox::onClone(Creator& creator, CloneInfo& info) const
{
    return new ImpBBox(creator, info);
}

void ImpBBox::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    context.startSubPacket();
    BoundingBox::writePF(wi);
    context.endSubPacket();
    context.startSubPacket();
    context.endSubPacket();
}

void ImpBBox::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    context.startSubPacket();
    BoundingBox::readPF(ri);
    context.endSubPacket();
    context.startSubPacket();
    context.endSubPacket();
}

}  // namespace akDMD
