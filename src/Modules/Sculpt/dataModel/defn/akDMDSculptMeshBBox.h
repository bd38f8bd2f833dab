// akDMD::SculptMeshBBox, the sculpt object's object-space box.
#pragma once

#include "Framework/DataModel/defn/Attributes/akDMDBoundingBox.h"

namespace akDMD {

/// The union of the chart boxes of the owner's sculpt mesh, which the class
/// always makes before this attribute; all zero for a mesh without charts.
class SculptMeshBBox : public BoundingBox {
public:
    static SculptMeshBBox* create(Creator& creator, akDMD::Object* owner) { return new SculptMeshBBox(creator, owner); }
    explicit SculptMeshBBox(akPF::ReadInterface& ri) : BoundingBox(ri) {}

    vxLinear::Range3d onGetObjectSpace() const override;
    using BoundingBox::onGetObjectSpace;

    /// Sub-packet 1 the bounding box's output, sub-packet 2 empty.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    Attribute* onClone(Creator& creator, CloneInfo& info) const override;

private:
    SculptMeshBBox(Creator& creator, akDMD::Object* owner) : BoundingBox(creator, owner) {}
    SculptMeshBBox(Creator& creator, CloneInfo& info) : BoundingBox(creator, info) {}
};

}  // namespace akDMD
