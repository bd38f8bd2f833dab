// akDMD::BoundingBox, the attribute base that answers an object's extent.
#pragma once

#include "Components/Base/Linear/vxLinearRange.h"
#include "Components/Geometry/defn/spatial/vxGeomOrientedBox.h"
#include "Framework/DataModel/defn/akDMDAttribute.h"

namespace akDMD {

class Tolerances;

/// Subclasses compute the object-space box from their own geometry; the
/// world-space box is it carried through the object's first Transform
/// attribute (unchanged when the object has none).
class BoundingBox : public Attribute {
public:
    BoundingBox(Creator& creator, akDMD::Object* owner) : Attribute(creator, owner) {}
    BoundingBox(Creator& creator, CloneInfo& info) : Attribute(creator, info) {}
    explicit BoundingBox(akPF::ReadInterface& ri) : Attribute(ri) {}

    vxLinear::Range3d getWorldSpace() const { return toWorldSpace(onGetObjectSpace()); }
    vxLinear::Range3d getWorldSpace(SubObject subObject) const { return toWorldSpace(onGetObjectSpace(subObject)); }
    /// The axis-aligned box around `range` carried by the owner's transform.
    vxLinear::Range3d toWorldSpace(const vxLinear::Range3d& range) const;

    /// Sub-packet 1 the attribute's output, sub-packet 2 empty.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    virtual vxLinear::Range3d onGetObjectSpace() const = 0;
    /// The box of one part; unbounded unless a subclass knows the parts.
    virtual vxLinear::Range3d onGetObjectSpace(SubObject) const { return vxLinear::Range3d(); }
    /// The defaults ignore the tolerances and box the axis-aligned range.
    virtual vxGeom::OrientedBox onGetOrientedObjectSpace(const Tolerances&) const
    {
        return vxGeom::OrientedBox(onGetObjectSpace());
    }
    virtual vxGeom::OrientedBox onGetOrientedObjectSpace(const Tolerances&, SubObject subObject) const
    {
        return vxGeom::OrientedBox(onGetObjectSpace(subObject));
    }

protected:
    /// The packet body of a subclass with no fields of its own: sub-packet 1
    /// this base's output, sub-packet 2 empty.
    void writeWithNoFieldsPF(akPF::WriteInterface& wi) const;
    void readWithNoFieldsPF(akPF::ReadInterface& ri);
};

}  // namespace akDMD
