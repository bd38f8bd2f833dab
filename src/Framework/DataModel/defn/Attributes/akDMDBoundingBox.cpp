/*
 * Carries object-space boxes into world space and reads and writes the packet layers of the
 * bounding box attributes. No box is stored: the extent is computed on request by subclasses, so
 * the packets hold only the attribute base's data and empty sub-packets. Each read method mirrors
 * its write method scope for scope.
 */
#include "Framework/DataModel/defn/Attributes/akDMDBoundingBox.h"

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/DataModel/defn/Attributes/akDMDTransform.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

namespace akDMD {

// An attribute without an owner is treated like one whose object has no transform: the range comes
// back unchanged.
vxLinear::Range3d BoundingBox::toWorldSpace(const vxLinear::Range3d& range) const
{
    const Transform* transform = owner() ? owner()->findAttribute<Transform>() : nullptr;
    return transform ? range * transform->getObjToWorld() : range;
}

void BoundingBox::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    {
        ioSubPacketScope sub(context);
        Attribute::writePF(wi);
    }
    // The unnamed scope ends with its own statement, so the sub-packet is opened and closed at
    // once with nothing in it.
    ioSubPacketScope{context};
}

void BoundingBox::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    {
        ioSubPacketScope sub(context);
        Attribute::readPF(ri);
    }
    ioSubPacketScope{context};
}

// Adds one more level around writePF: the first sub-packet holds the attribute's sub-packet and an
// empty one, and a second empty one follows for the subclass.
void BoundingBox::writeWithNoFieldsPF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    {
        ioSubPacketScope sub(context);
        BoundingBox::writePF(wi);
    }
    ioSubPacketScope{context};
}

void BoundingBox::readWithNoFieldsPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    {
        ioSubPacketScope sub(context);
        BoundingBox::readPF(ri);
    }
    ioSubPacketScope{context};
}

}  // namespace akDMD
