// akDMD::Transform, the attribute base holding an object's object-to-world
// matrix, and akDMD::MeshTransform, the mesh object's.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/DataModel/defn/akDMDAttribute.h"

namespace akDMD {

/// Identity when new, copied by a clone, read from the packet.
class Transform : public Attribute {
public:
    Transform(Creator& creator, akDMD::Object* owner) : Attribute(creator, owner) {}
    Transform(Creator& creator, CloneInfo& info);
    explicit Transform(akPF::ReadInterface& ri) : Attribute(ri) {}

    const vxLinear::AffineMatrix& getObjToWorld() const { return mObjToWorld; }

    /// Sub-packet 1 the attribute's output, sub-packet 2 the matrix.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    /// The matrix becomes the old one followed by m (points go through the
    /// old matrix first). The caller wraps it in a modification.
    virtual void onApply(const vxLinear::AffineMatrix& m);
    /// A transform applies to the whole object only.
    virtual bool onCanApply(SubObject) const { return false; }
    virtual void onApply(const vx::vector<SubObject>&, const vxLinear::AffineMatrix&) {}

    void onTransact(akTXN::Serializer& s) override;

private:
    vxLinear::AffineMatrix mObjToWorld;
};

class MeshTransform : public Transform {
public:
    static MeshTransform* create(Creator& creator, akDMD::Object* owner) { return new MeshTransform(creator, owner); }
    explicit MeshTransform(akPF::ReadInterface& ri) : Transform(ri) {}

    /// Sub-packet 1 the transform's output, sub-packet 2 empty.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    Attribute* onClone(Creator& creator, CloneInfo& info) const override { return new MeshTransform(creator, info); }

private:
    MeshTransform(Creator& creator, akDMD::Object* owner) : Transform(creator, owner) {}
    MeshTransform(Creator& creator, CloneInfo& info) : Transform(creator, info) {}
};

}  // namespace akDMD
