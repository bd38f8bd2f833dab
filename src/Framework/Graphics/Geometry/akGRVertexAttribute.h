// akGR::VertexAttribute and akGR::VertexAttributeBuffer: per-vertex float
// arrays kept by their owner and drawn from GPU buffers keyed on them.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/Graphics/Resources/akGRBufferKeyData.h"

namespace akGR {

using VertexAttributeKey = vxKRCache::Key<VertexAttributeKeyData>;
using MeshSequenceKey = vxKRCache::Key<MeshSequenceKeyData>;

/// One input array: its mesh array name ("vertices", "normals", "uvs"), the
/// floats per vertex and a standard identifier.
class VertexAttribute : public vx::ReferenceCount {
public:
    /// -1: found by name only; 0 positions, 1 normals, 2 texture
    /// coordinates, 3 a spare slot.
    enum ID { kNone = -1, kPositions = 0, kNormals = 1, kUVs = 2, kSpare = 3 };
    static constexpr int kNumIDs = 4;

    VertexAttribute(const vxString::CString& name, int components, ID id)
        : mName(name), mComponents(components), mID(id)
    {
    }

    const vxString::CString mName;
    const int mComponents;
    const ID mID;
};

/// A vertex buffer over an array its owner keeps, holding one attribute.
/// The array must outlive the buffer.
class VertexAttributeBuffer : public vx::ReferenceCount {
public:
    /// Stride: the attribute's component count; offset 0.
    VertexAttributeBuffer(VertexAttributeKey key, vx::Reference<VertexAttribute> attribute);

    const VertexAttributeKey& getKey() const { return mKey; }
    /// The owner's float array, for reading on the CPU.
    const float* getBuffer() const;
    /// Null when no attribute has the name.
    VertexAttribute* getAttribute(const vxString::CString& name) const;
    /// Null for kNone or an empty slot.
    VertexAttribute* getAttributeByID(VertexAttribute::ID id) const;
    const vx::list<vx::Reference<VertexAttribute>>& getAttributes() const { return mAttributes; }
    /// Floats per vertex record.
    int getStride() const { return mStride; }
    /// In floats within a vertex record: always 0, as a buffer holds one
    /// attribute.
    unsigned long getOffset(const vxString::CString&) const { return 0; }

private:
    VertexAttributeKey mKey;
    vx::list<vx::Reference<VertexAttribute>> mAttributes;
    int mStride;
    vx::Reference<VertexAttribute> mByID[VertexAttribute::kNumIDs];
};

}  // namespace akGR
