// Keys and resources of GL buffers: 16-bit index sequences and float vertex
// attributes. Each key is its own identity, so every key makes a buffer.
#pragma once

#include "Framework/Graphics/Resources/akGRResourceAccess.h"

#include <memory>

namespace vxGeom {
class MeshSequenceShort;
}
namespace vxRen {
class VBO;
}

namespace akGR {

class MeshSequenceResource : public vxKRCache::Resource {
public:
    /// An index buffer holding the sequence's indices as they are now.
    explicit MeshSequenceResource(const vxGeom::MeshSequenceShort* sequence);
    ~MeshSequenceResource() override;

    unsigned long onGetSize() const override { return mSize; }
    void bind();
    void unbind();
    vxRen::VBO* buffer() const { return mBuffer.get(); }

private:
    std::unique_ptr<vxRen::VBO> mBuffer;
    unsigned long mSize;
};

class MeshSequenceKeyAccessor : public ResourceAccess {
public:
    using ResourceAccess::ResourceAccess;
    const MeshSequenceKeyAccessor* operator->() const { return this; }
    /// Locks the resource until unbind().
    void bind() const { lock<MeshSequenceResource>().bind(); }
    void unbind() const
    {
        resource<MeshSequenceResource>().unbind();
        unlock();
    }
};

class MeshSequenceKeyData : public vxKRCache::KeyData {
public:
    using ResourceType = MeshSequenceResource;
    using Accessor = MeshSequenceKeyAccessor;

    /// Not owned; must live as long as the key.
    explicit MeshSequenceKeyData(const vxGeom::MeshSequenceShort* sequence) : mSequence(sequence) {}

    bool hasPredeterminedSize() const override { return true; }
    unsigned long getPredeterminedSize() const override;
    int onCompare(const KeyData* other) const override;
    std::uint32_t onHash() const override;
    vx::Reference<vxKRCache::Resource> onCreateResource() const override;

    const vxGeom::MeshSequenceShort* sequence() const { return mSequence; }

private:
    const vxGeom::MeshSequenceShort* mSequence;
};

class VertexAttributeResource : public vxKRCache::Resource {
public:
    VertexAttributeResource(const float* data, unsigned long bytes);
    ~VertexAttributeResource() override;

    unsigned long onGetSize() const override { return mSize; }
    void bind();
    void unbind();
    /// Rewrites the whole buffer from an array of the same size.
    void update(const float* data);
    vxRen::VBO* buffer() const { return mBuffer.get(); }

private:
    std::unique_ptr<vxRen::VBO> mBuffer;
    unsigned long mSize;
};

class VertexAttributeKeyAccessor : public ResourceAccess {
public:
    using ResourceAccess::ResourceAccess;
    const VertexAttributeKeyAccessor* operator->() const { return this; }
    void bind() const { lock<VertexAttributeResource>().bind(); }
    void unbind() const
    {
        resource<VertexAttributeResource>().unbind();
        unlock();
    }
};

class VertexAttributeKeyData : public vxKRCache::KeyData {
public:
    using ResourceType = VertexAttributeResource;
    using Accessor = VertexAttributeKeyAccessor;

    /// `data` is not owned; must live as long as the key.
    VertexAttributeKeyData(const float* data, unsigned long bytes) : mData(data), mBytes(bytes) {}

    bool hasPredeterminedSize() const override { return true; }
    unsigned long getPredeterminedSize() const override { return mBytes; }
    int onCompare(const KeyData* other) const override;
    std::uint32_t onHash() const override;
    vx::Reference<vxKRCache::Resource> onCreateResource() const override;

    const float* data() const { return mData; }

private:
    const float* mData;
    unsigned long mBytes;
};

}  // namespace akGR
