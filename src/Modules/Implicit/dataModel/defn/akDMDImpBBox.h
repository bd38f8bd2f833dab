// akDMD::ImpBBox, the skeleton object's bounding box, which is unbounded.
#pragma once

#include "Framework/DataModel/defn/Attributes/akDMDBoundingBox.h"

namespace akDMD {

/// The body follows the skeleton and its limbs reach past the joints, so
/// the skeleton object reports no finite extent.
class ImpBBox : public BoundingBox {
public:
    static ImpBBox* create(Creator& creator, akDMD::Object* owner) { return new ImpBBox(creator, owner); }
    explicit ImpBBox(akPF::ReadInterface& ri) : BoundingBox(ri) {}

    vxLinear::Range3d onGetObjectSpace() const override;
    vxLinear::Range3d onGetObjectSpace(SubObject) const override;
    vxGeom::OrientedBox onGetOrientedObjectSpace(const Tolerances&, SubObject) const override;
    using BoundingBox::onGetOrientedObjectSpace;

    /// Sub-packet 1 the bounding box's output, sub-packet 2 empty.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    Attribute* onClone(Creator& creator, CloneInfo& info) const override;

private:
    ImpBBox(Creator& creator, akDMD::Object* owner) : BoundingBox(creator, owner) {}
    ImpBBox(Creator& creator, CloneInfo& info) : BoundingBox(creator, info) {}
};

}  // namespace akDMD
