/*
 * Holds a mesh's vertex attribute buffers, found by attribute name or by id, and works out the
 * bounding box from the vertex positions when first needed. The box is kept in mBox and returned
 * as it stands while it is valid.
 */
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
    // The scan can stop early, once it has found as many ids as the buffer has attributes. An id
    // that an earlier buffer also holds passes to this one.
    for (int id = 0, found = 0; id < VertexAttribute::kNumIDs && found < held; ++id) {
        if (buffer->getAttributeByID(VertexAttribute::ID(id))) {
            mByID[id] = buffer;
            ++found;
        }
    }
}

// Answers the first match in the set's order. The mesh keeps the reference; the caller gets a
// plain pointer.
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
    // Without vertex positions the box stays invalid, and the next call looks again.
    if (!buffer)
        return mBox;
    const float* p = buffer->getBuffer() + buffer->getOffset(vxGeom::PointMesh::VerticesName);
    const int s = buffer->getStride();
    // Accumulated in scalars held in registers: extending the box in memory
    // would store and reload it for every coordinate.
    float x0 = mBox.mMin[0], y0 = mBox.mMin[1], z0 = mBox.mMin[2];
    float x1 = mBox.mMax[0], y1 = mBox.mMax[1], z1 = mBox.mMax[2];
    // The bounds start from the invalid box, not from the first vertex, so with no vertices it is
    // written back unchanged.
    for (int i = 0; i < mNumVertices; ++i, p += s) {
        x0 = std::min(x0, p[0]);
        y0 = std::min(y0, p[1]);
        z0 = std::min(z0, p[2]);
        x1 = std::max(x1, p[0]);
        y1 = std::max(y1, p[1]);
        z1 = std::max(z1, p[2]);
    }
    mBox.mMin[0] = x0, mBox.mMin[1] = y0, mBox.mMin[2] = z0;
    mBox.mMax[0] = x1, mBox.mMax[1] = y1, mBox.mMax[2] = z1;
    return mBox;
}

}  // namespace akGR
