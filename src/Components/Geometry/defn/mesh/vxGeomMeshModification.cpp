/*
 * Works out which parts of a mesh a change has modified and which are still valid. The constructor
 * presets both masks from the type of change, and later declarations only add to them. Standard
 * vertex arrays are tracked as mask bits and custom names in two sets, so the calls that take a
 * name first ask standardBit which of the two applies.
 */
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

#include "Components/Geometry/defn/mesh/vxGeomPointMesh.h"

namespace vxGeom {

namespace {

// The mask bit of a standard vertex-attribute name, or 0 for a custom one.
std::uint32_t standardBit(const vxString::CString& name)
{
    if (name == PointMesh::VerticesName)
        return MeshModification::VerticesBit;
    if (name == PointMesh::NormalsName)
        return MeshModification::NormalsBit;
    if (name == PointMesh::UVsName)
        return MeshModification::UVsBit;
    if (name == PointMesh::STsName)
        return MeshModification::STsBit;
    if (name == PointMesh::ColoursName)
        return MeshModification::ColoursBit;
    return 0;
}

}  // namespace

MeshModification::MeshModification(const PointMesh* mesh, Type type, MeshRemap* remap)
    : EntityModification(mesh, EntityModificationMesh), mType(type), mRemap(remap)
{
    switch (type) {
    case Transformed:
        mModifiedMask = VerticesBit;
        // Moving the points makes both kinds of normals stale; every other bit, such as the UVs',
        // stays valid.
        mValidMask = ~std::uint32_t(NormalsBit | TriangleNormalsBit);
        mOtherNamesValid = true;
        break;
    case TopologyModified:
        mModifiedMask = VerticesBit | TopologyBit;
        // The mask is 0x21, so UVs (0x4), for example, count as stale until they are declared.
        mValidMask = VerticesBit | TopologyBit;
        mOtherNamesValid = false;
        break;
    default:
        mModifiedMask = 0;
        mValidMask = ~std::uint32_t(0);
        mOtherNamesValid = true;
        break;
    }
}

void MeshModification::vertexAttribsModified(const vxString::CString& name)
{
    if (const std::uint32_t bit = standardBit(name)) {
        declareModified(bit);
    } else {
        mModifiedNames.insert(name);
        // The name goes into both sets, just as declareModified sets a bit in both masks.
        mValidNames.insert(name);
    }
}

bool MeshModification::areVertexAttribsModified(const vxString::CString& name) const
{
    if (const std::uint32_t bit = standardBit(name))
        return mModifiedMask & bit;
    return mModifiedNames.count(name) != 0;
}

bool MeshModification::areVertexAttribsValid(const vxString::CString& name) const
{
    if (const std::uint32_t bit = standardBit(name))
        return mValidMask & bit;
    return mOtherNamesValid || mValidNames.count(name) != 0;
}

}  // namespace vxGeom
