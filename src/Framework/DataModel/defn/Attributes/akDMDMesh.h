// akDMD::Mesh, the mesh object's list of sub-meshes.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Framework/DataModel/defn/akDMDAttribute.h"
#include "Framework/Transaction/akTXNImmutableReference.h"

namespace akDMD {

/// Each sub-mesh is shared immutably: undo snapshots record the holders,
/// never mesh data, and readers must not change a sub-mesh. A sub-object of
/// the object names sub-mesh number mData.mWord[0].
class Mesh : public Attribute {
public:
    using SubMesh = vx::Reference<akTXN::ImmutableReference<vxGeom::CompactMesh>>;

    /// Empty and visible.
    static Mesh* create(Creator& creator, akDMD::Object* owner) { return new Mesh(creator, owner); }
    explicit Mesh(akPF::ReadInterface& ri) : Attribute(ri) {}
    ~Mesh() override;

    /// A holder of the mesh on the service table's akDMD::TxnManager.
    static SubMesh createMeshObject(vx::Reference<vxGeom::CompactMesh> mesh);

    /// Inside an open TypedMod<Mesh>. No operation removes a sub-mesh.
    void addSubMesh(vx::Reference<vxGeom::CompactMesh> mesh);
    /// 0 <= i < numSubMeshes().
    const vxGeom::CompactMesh* getSubMesh(int i) const;
    int numSubMeshes() const { return mSubMeshes.size(); }
    int index(SubObject subObject) const { return static_cast<int>(subObject.mData.mWord[0]); }
    /// Set only by reading a file.
    bool visible() const { return mVisible; }

    /// Sub-packet 1 the attribute's output; sub-packet 2 holds a sub-packet
    /// with the count and, per sub-mesh, its own "vx.st.mesh" packets (which
    /// define it) and its reference, then a chunk with the visible flag. A
    /// packet without that chunk reads as visible.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    /// Deep copies of the sub-meshes; visible whatever the source is.
    Attribute* onClone(Creator& creator, CloneInfo& info) const override;
    void onTransact(akTXN::Serializer& s) override;

private:
    Mesh(Creator& creator, akDMD::Object* owner) : Attribute(creator, owner) {}

    vx::vector<SubMesh> mSubMeshes;
    bool mVisible = true;
};

}  // namespace akDMD
