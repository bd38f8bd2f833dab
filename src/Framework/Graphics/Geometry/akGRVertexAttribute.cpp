/*
 * Ties one float array, reached through its resource key, to the single attribute that describes
 * it, which can then be found by name or by identifier slot.
 */
#include "Framework/Graphics/Geometry/akGRVertexAttribute.h"

namespace akGR {

VertexAttributeBuffer::VertexAttributeBuffer(VertexAttributeKey key, vx::Reference<VertexAttribute> attribute)
    : mKey(std::move(key)), mStride(attribute->mComponents)
{
    // kNone is -1 and would index before the array. The slot takes its reference before the move
    // below gives the argument away.
    if (attribute->mID != VertexAttribute::kNone)
        mByID[attribute->mID] = attribute;
    mAttributes.push_back(std::move(attribute));
}

const float* VertexAttributeBuffer::getBuffer() const
{
    return static_cast<const VertexAttributeKeyData*>(mKey.shim()->keyData())->data();
}

VertexAttribute* VertexAttributeBuffer::getAttribute(const vxString::CString& name) const
{
    for (const vx::Reference<VertexAttribute>& attribute : mAttributes)
        if (attribute->mName == name)
            return attribute.get();
    return nullptr;
}

VertexAttribute* VertexAttributeBuffer::getAttributeByID(VertexAttribute::ID id) const
{
    return id == VertexAttribute::kNone ? nullptr : mByID[id].get();
}

}  // namespace akGR
