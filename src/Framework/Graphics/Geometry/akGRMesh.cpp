#include "Framework/Graphics/Geometry/akGRMesh.h"

#include "Components/Geometry/defn/mesh/vxGeomPointMesh.h"

#include <algorithm>

namespace akGR {

Mesh::Mesh() : Geometry(1)
{
    mBox.setInvalid();
}

void Mesh::addBuffer(vx::Reference<VertexAttributeBuffer> buffer)
{
    mBuffers.insert(buffer);
    const int held = int(buffer->getAttributes().size());
    for (int id = 0, found = 0; id < VertexAttribute::kNumIDs && found < held; ++id) {
        if (buffer->getAttributeByID(VertexAttribute::ID(id))) {
            mByID[id] = buffer;
            ++found;
        }
    }
}

VertexAttributeBuffer* Mesh::getBuffer(const vxString::CString& name) const
{
    for (const vx::Reference<VertexAttributeBuffer>& buffer : mBuffers)
        if (buffer->getAttribute(name))
            return buffer.get();
    return nullptr;
}

VertexAttributeBuffer* Mesh::getBufferByID(VertexAttribute::ID id) const
{
    return id == VertexAttribute::kNone ? nullptr : mByID[id].get();
}

bool Mesh::hasUVs() const
{
    return getBuffer(vxGeom::PointMesh::UVsName) != nullptr;
}

vxGeom::BoundingBox Mesh::getBoundingBox() const
{
    if (mBox.isValid())
        return mBox;
    const VertexAttributeBuffer* buffer = getBuffer(vxGeom::PointMesh::VerticesName);
    if (!buffer)
        return mBox;
    const float* p = buffer->getBuffer() + buffer->getOffset(vxGeom::PointMesh::VerticesName);
    const int s = buffer->getStride();
    for (int i = 0; i < mNumVertices; ++i) {
        for (int k = 0; k < 3; ++k) {
            mBox.mMin[k] = std::min(mBox.mMin[k], p[i * s + k]);
            mBox.mMax[k] = std::max(mBox.mMax[k], p[i * s + k]);
        }
    }
    return mBox;
}

}  // namespace akGR
