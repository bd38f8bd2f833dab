// akDMD::MeshBBox, the mesh object's object-space box, which follows its
// sub-meshes.
#pragma once

#include "Framework/DataModel/defn/Attributes/akDMDBoundingBox.h"

namespace akDMD {

class Mesh;
class Modification;

/// Caches the box of every sub-mesh of the owner's Mesh. A mesh modification
/// queues a response that marks the cache stale and tells the attributes
/// after it and the listeners by a modification of its own; the box is then
/// computed on the next request, or at once after undo and redo. The cache
/// is neither saved nor part of undo.
class MeshBBox : public BoundingBox {
public:
    static MeshBBox* create(Creator& creator, akDMD::Object* owner) { return new MeshBBox(creator, owner); }
    explicit MeshBBox(akPF::ReadInterface& ri) : BoundingBox(ri) {}

    /// Unbounded for a mesh without sub-meshes.
    vxLinear::Range3d onGetObjectSpace() const override;
    /// The box of sub-mesh index(subObject) alone, computed afresh; the
    /// caller names an existing sub-mesh.
    vxLinear::Range3d onGetObjectSpace(SubObject subObject) const override;

    /// Sub-packet 1 the bounding box's output, sub-packet 2 empty.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    Attribute* onClone(Creator& creator, CloneInfo& info) const override;
    void onSiblingModified(const Modification& modification) override;
    void onTxnModified() override;

private:
    MeshBBox(Creator& creator, akDMD::Object* owner) : BoundingBox(creator, owner) {}
    MeshBBox(Creator& creator, CloneInfo& info) : BoundingBox(creator, info) {}
    void onResponse(const Modification& modification);
    void updateBBox() const;
    const Mesh* mesh() const;

    mutable bool mBBoxValid = false;
    mutable vxLinear::Range3d mBBox;
};

}  // namespace akDMD
