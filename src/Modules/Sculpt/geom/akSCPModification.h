// akSCP::Modification, the per-chart change record sent through
// Mesh::modified.
#pragma once

#include "Components/Base/Utility/vxUtilBitField.h"

namespace akSCP {

class Mesh;

/// Which charts of a mesh changed, and how: one bit per chart in each field.
/// Built on the stack by the sender and dropped after the signal returns;
/// receivers accumulate the bits and copy the record if they keep it.
class Modification {
public:
    /// No mesh, four empty fields.
    Modification() = default;
    /// Four fields of one clear bit per chart of `mesh`.
    explicit Modification(Mesh* mesh);

    void setVertices(const vxUtil::BitField& charts) { mVertices = charts; }
    void setNormals(const vxUtil::BitField& charts) { mNormals = charts; }
    /// Charts whose triangle strips were dropped.
    void setConnectivity(const vxUtil::BitField& charts) { mConnectivity = charts; }
    void setTextures(const vxUtil::BitField& charts) { mTextures = charts; }

    Mesh* mesh() const { return mMesh; }
    const vxUtil::BitField& modifiedVertices() const { return mVertices; }
    const vxUtil::BitField& modifiedNormals() const { return mNormals; }
    const vxUtil::BitField& modifiedConnectivity() const { return mConnectivity; }
    const vxUtil::BitField& modifiedTextures() const { return mTextures; }

    /// No bit set in any field.
    bool empty() const;

private:
    Mesh* mMesh = nullptr;
    vxUtil::BitField mVertices;
    vxUtil::BitField mNormals;
    vxUtil::BitField mConnectivity;
    vxUtil::BitField mTextures;
};

}  // namespace akSCP
