// akDMD::MeshShadingData, the mesh object's material records by sub-mesh.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Framework/DataModel/defn/Attributes/akDMDShadingData.h"

namespace akDMD {

class Modification;

/// A record per sub-mesh index (SubObject word 0, as Mesh::index reads it),
/// owned. A mesh change that leaves fewer sub-meshes than the table names
/// destroys the records of the vanished ones, in one modification of its
/// own.
class MeshShadingData : public ShadingData {
public:
    using DataByIndex = vx::map<int, MaterialData*>;

    /// A default record and no others.
    static MeshShadingData* create(Creator& creator, akDMD::Object* owner)
    {
        return new MeshShadingData(creator, owner);
    }
    explicit MeshShadingData(akPF::ReadInterface& ri) : ShadingData(ri) {}

    const DataByIndex& dataByIndex() const { return mDataByIndex; }

    /// Sub-packet 1 the shading data's output; sub-packet 2 the count and,
    /// per record in index order, the index, the record's own packet and
    /// its reference.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    /// Clones of the default record and of every record, under the same indices.
    Attribute* onClone(Creator& creator, CloneInfo& info) const override;
    void onSiblingModified(const Modification& modification) override;
    void onMerge(const MergeMap& map) override;
    void onTransact(akTXN::Serializer& s) override;
    void onTxnDestroyed() override;

protected:
    bool onCanAssign(SubObject) const override { return true; }
    bool onIsAssigned(SubObject part) const override;
    MaterialData* onCreateData(SubObject part) override;
    MaterialData* onGetData(SubObject part) const override;
    void onRemoveData(SubObject part) override;
    void onRemoveAllData() override;

private:
    MeshShadingData(Creator& creator, akDMD::Object* owner) : ShadingData(creator, owner) {}
    MeshShadingData(Creator& creator, CloneInfo& info) : ShadingData(creator, info) {}
    int index(SubObject part) const;

    DataByIndex mDataByIndex;  // owned records
};

}  // namespace akDMD
