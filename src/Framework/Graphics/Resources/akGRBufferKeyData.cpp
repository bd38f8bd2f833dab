/*
 * Copies index and vertex attribute arrays into GL buffers when the cache asks a key for its
 * resource. A key holds just a pointer to the caller's array, and the resource reads through it at
 * creation. Keys compare and hash by their own address, not by the array's contents. A resource
 * may end up without a buffer, so bind, unbind and update then do nothing.
 */
#include "Framework/Graphics/Resources/akGRBufferKeyData.h"

#include "Components/Base/Root/vxHashFunction.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSequence.h"
#include "Components/Render/gl/vxRenVBO.h"

#include <climits>
#include <cstdint>

namespace akGR {

namespace {

int compareKeyAddresses(const void* a, const void* b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

std::uint32_t hashOfAddress(std::uint32_t typeHash, const void* address)
{
    // Widened to 64 bits first, so that the shift by 32 is valid where pointers have 32 bits; the
    // upper word is then 0.
    const std::uint64_t bits = reinterpret_cast<std::uintptr_t>(address);
    vx::Hasher hasher;
    hasher.add(typeHash);
    hasher.add(static_cast<std::uint32_t>(bits));
    hasher.add(static_cast<std::uint32_t>(bits >> 32));
    return hasher.getHash();
}

/// GL takes sizes as int here: a larger buffer is refused, not wrapped.
std::unique_ptr<vxRen::VBO> makeBuffer(unsigned long bytes, const void* data, vxRen::VBO::Target target)
{
    // INT_MAX bytes still pass; one more returns null, since the cast below could not hold the
    // size.
    if (bytes > INT_MAX)
        return nullptr;
    return std::make_unique<vxRen::VBO>(static_cast<int>(bytes), data, target, "");
}

}  // namespace

MeshSequenceResource::MeshSequenceResource(const vxGeom::MeshSequenceShort* sequence)
    : mSize(static_cast<unsigned long>(sequence->getNumPoints()) * 2)
{
    // Two bytes per index: 6 indices give 12 bytes. An empty sequence passes a null pointer with
    // size 0. `mSize` keeps the computed size even when the buffer is refused.
    mBuffer = makeBuffer(mSize, sequence->getNumPoints() ? sequence->mPoints.data() : nullptr, vxRen::VBO::kIndices);
}

MeshSequenceResource::~MeshSequenceResource() = default;

void MeshSequenceResource::bind()
{
    if (mBuffer)
        mBuffer->bindArray();
}

void MeshSequenceResource::unbind()
{
    if (mBuffer)
        mBuffer->unbindArray();
}

unsigned long MeshSequenceKeyData::getPredeterminedSize() const
{
    return static_cast<unsigned long>(mSequence->getNumPoints()) * 2;
}

int MeshSequenceKeyData::onCompare(const KeyData* other) const
{
    return compareKeyAddresses(this, other);
}

std::uint32_t MeshSequenceKeyData::onHash() const
{
    return hashOfAddress(getTypeHash(), this);
}

vx::Reference<vxKRCache::Resource> MeshSequenceKeyData::onCreateResource() const
{
    return new MeshSequenceResource(mSequence);
}

VertexAttributeResource::VertexAttributeResource(const float* data, unsigned long bytes) : mSize(bytes)
{
    mBuffer = makeBuffer(bytes, data, vxRen::VBO::kVertexAttributes);
}

VertexAttributeResource::~VertexAttributeResource() = default;

void VertexAttributeResource::bind()
{
    if (mBuffer)
        mBuffer->bindArray();
}

void VertexAttributeResource::unbind()
{
    if (mBuffer)
        mBuffer->unbindArray();
}

void VertexAttributeResource::update(const float* data)
{
    // Reads as many bytes as the buffer holds, so `data` must be at least that long; a shorter
    // array would be read past its end.
    if (mBuffer)
        mBuffer->write(0, data, mBuffer->size());
}

int VertexAttributeKeyData::onCompare(const KeyData* other) const
{
    return compareKeyAddresses(this, other);
}

std::uint32_t VertexAttributeKeyData::onHash() const
{
    return hashOfAddress(getTypeHash(), this);
}

vx::Reference<vxKRCache::Resource> VertexAttributeKeyData::onCreateResource() const
{
    // The array is read now, not when the key was made, so changes made to it in between end up in
    // the buffer.
    return new VertexAttributeResource(mData, mBytes);
}

}  // namespace akGR
