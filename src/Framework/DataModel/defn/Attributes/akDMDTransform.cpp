#include "Framework/DataModel/defn/Attributes/akDMDTransform.h"

#include "Components/Base/BasePF/vxLinearPF.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/DataModel/defn/akDMDCreator.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"
#include "Framework/Transaction/IO/akTXNIOTypes.h"

namespace akDMD {

Transform::Transform(Creator& creator, CloneInfo& info) : Attribute(creator, info)
{
    if (const auto* source = dynamic_cast<const Transform*>(info.source()))
        mObjToWorld = source->mObjToWorld;
}

void Transform::onApply(const vxLinear::AffineMatrix& m)
{
    transact();
    mObjToWorld *= m;
}

void Transform::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Attribute::onTransact(s);
    s.member(mObjToWorld);
    s.doEnd(this);
}

void Transform::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    context.startSubPacket();
    Attribute::writePF(wi);
    context.endSubPacket();
    context.startSubPacket();
    vxLinear::writeAffineMatrix(context, mObjToWorld);
    context.endSubPacket();
}

void Transform::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    context.startSubPacket();
    Attribute::readPF(ri);
    context.endSubPacket();
    context.startSubPacket();
    vxLinear::readAffineMatrix(context, mObjToWorld);
    context.endSubPacket();
}

void MeshTransform::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    context.startSubPacket();
    Transform::writePF(wi);
    context.endSubPacket();
    context.startSubPacket();
    context.endSubPacket();
}

void MeshTransform::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    context.startSubPacket();
    Transform::readPF(ri);
    context.endSubPacket();
    context.startSubPacket();
    context.endSubPacket();
}

}  // namespace akDMD
