/*
 * Gives the skeleton object an oriented box set to unbounded and default-constructed ranges for
 * its two other extent queries, while cloning and packet reading and writing add no data of its
 * own to the base class's.
 */
#include "Modules/Implicit/dataModel/defn/akDMDImpBBox.h"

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
    writeWithNoFieldsPF(wi);
}

void ImpBBox::readPF(akPF::ReadInterface& ri)
{
    readWithNoFieldsPF(ri);
}

}  // namespace akDMD
