// akGR::Mesh, a geometry assembled from vertex-attribute buffers over arrays
// its owner keeps, with 16-bit strip sequences as connectivity.
#pragma once

#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Framework/Graphics/Geometry/akGRGeometry.h"
#include "Framework/Graphics/Geometry/akGRVertexAttribute.h"

namespace akGR {

/// Built once by its owner: construct, set numVertices, add one buffer per
/// array, set the strips. When the owner rewrites the positions it calls
/// setBoundingBoxInvalid.
class Mesh : public Geometry {
public:
    Mesh();

    void addBuffer(vx::Reference<VertexAttributeBuffer> buffer);
    /// The first buffer, in set order, holding an attribute of the name.
    VertexAttributeBuffer* getBuffer(const vxString::CString& name) const;
    /// Null for kNone or an empty slot.
    VertexAttributeBuffer* getBufferByID(VertexAttribute::ID id) const;

    void setTriStrips(MeshSequenceKey key) { mTriStrips = std::move(key); }
    void setLineStrips(MeshSequenceKey key) { mLineStrips = std::move(key); }
    MeshSequenceKey getTriStrips() const { return mTriStrips; }
    MeshSequenceKey getLineStrips() const { return mLineStrips; }

    /// The triangle strips' key has data.
    bool hasSurfaceData() const override { return mTriStrips.hasData(); }
    bool hasCurveData() const override { return mLineStrips.hasData(); }
    bool hasUVs() const override;

    /// The box of the first numVertices positions of the "vertices" buffer,
    /// kept until setBoundingBoxInvalid; invalid without that buffer.
    vxGeom::BoundingBox getBoundingBox() const override;
    void setBoundingBoxInvalid() { mBox.setInvalid(); }

    int mNumVertices = 0;

protected:
    /// By identity.
    int doCompare(const Geometry* other) const override { return compareAddresses(this, other); }

private:
    vx::set<vx::Reference<VertexAttributeBuffer>> mBuffers;
    MeshSequenceKey mTriStrips;
    MeshSequenceKey mLineStrips;
    mutable vxGeom::BoundingBox mBox;
    vx::Reference<VertexAttributeBuffer> mByID[VertexAttribute::kNumIDs];
};

}  // namespace akGR
