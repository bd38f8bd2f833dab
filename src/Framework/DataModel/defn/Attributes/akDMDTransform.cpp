/*
 * Holds an object's object-to-world matrix and carries it through cloning, transactions and
 * packets. Each class level puts its base's output in a first sub-packet and its own in a second,
 * so readPF and writePF must change together. onApply is the one method here that alters the
 * matrix of a live object on request.
 */
#include "Framework/DataModel/defn/Attributes/akDMDTransform.h"

#include "Components/Base/BasePF/vxLinearPF.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/DataModel/defn/akDMDCreator.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"
#include "Framework/Transaction/IO/akTXNIOTypes.h"

namespace akDMD {

Transform::Transform(Creator& creator, CloneInfo& info) : Attribute(creator, info)
{
    // A source of another type leaves the matrix as identity.
    if (const auto* source = dynamic_cast<const Transform*>(info.source()))
        mObjToWorld = source->mObjToWorld;
}

void Transform::onApply(const vxLinear::AffineMatrix& m)
{
    // Comes before the change, so the transaction can still take the old matrix.
    transact();
    // With an old matrix that moves by 1 along x and an m that scales by 2, the origin lands at x
    // = 2, not 1.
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
    {
        ioSubPacketScope sub(context);
        Attribute::writePF(wi);
    }
    ioSubPacketScope sub(context);
    vxLinear::writeAffineMatrix(context, mObjToWorld);
}

void Transform::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    {
        ioSubPacketScope sub(context);
        Attribute::readPF(ri);
    }
    ioSubPacketScope sub(context);
    vxLinear::readAffineMatrix(context, mObjToWorld);
}

void MeshTransform::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    {
        ioSubPacketScope sub(context);
        Transform::writePF(wi);
    }
    // A temporary, so the sub-packet opens and closes within this statement and stays empty. With
    // parentheses in place of the braces the line would declare a new variable named context.
    ioSubPacketScope{context};
}

void MeshTransform::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    {
        ioSubPacketScope sub(context);
        Transform::readPF(ri);
    }
    ioSubPacketScope{context};
}

}  // namespace akDMD
