/*
 * Presents a draw item to the render engine by reading its mesh, name and transform from the item
 * whenever asked. Only the shading algorithm and the last box persist between calls, and getBBox
 * must run before getBBoxCenter gives a meaningful centre.
 */
#include "Framework/Graphics/akGRDrawObject.h"

#include "Components/Render/defn/vxRenShading.h"
#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"
#include "Framework/Graphics/Materials/ShadingAlgs/akGRMapShadingAlg.h"
#include "Framework/Graphics/akGRDrawItem.h"

namespace akGR {

DrawObject::DrawObject(DrawItem& item) : vxRen::DrawObject(nullptr), mItem(&item) {}

DrawObject::~DrawObject()
{
    delete mAlg;
}

const vxGeom::CompactMesh& DrawObject::mesh() const
{
    // The cast is unchecked and relies on the item having a compact-mesh geometry.
    return static_cast<const CompactMeshGeometry&>(*mItem->getGeometry()).mesh();
}

const char* DrawObject::getName() const
{
    return mItem->mDebugString.asChar();
}

vxRen::ShadingAlg* DrawObject::shadingAlg()
{
    // A null result is not remembered, so an item without an algorithm is looked up again at each
    // request.
    if (!mAlg)
        mAlg = mapShadingAlg(*mItem);
    return mAlg;
}

void DrawObject::getMeshes(vx::vector<const vxGeom::CompactMesh*>& meshes) const
{
    meshes.push_back(&mesh());
}

void DrawObject::getBBox(float box[6])
{
    mesh().getBoundingBox(mBox);
    // Minimum x, y, z fill box[0] to box[2], the maximum box[3] to box[5].
    std::copy(mBox.mMin, mBox.mMin + 3, box);
    std::copy(mBox.mMax, mBox.mMax + 3, box + 3);
}

vxLinear::Point DrawObject::getBBoxCenter() const
{
    return vxLinear::Point((double(mBox.mMin[0]) + mBox.mMax[0]) / 2, (double(mBox.mMin[1]) + mBox.mMax[1]) / 2,
                           (double(mBox.mMin[2]) + mBox.mMax[2]) / 2);
}

const vxLinear::AffineMatrixFlt& DrawObject::getModelToWorldMatrix()
{
    // The returned reference is to a member that the next call overwrites.
    mModelToWorld = vxLinear::AffineMatrixFlt(mItem->getTransform());
    return mModelToWorld;
}

const vxLinear::AffineMatrix& DrawObject::getModelToWorldMatrixA()
{
    mModelToWorldA = mItem->getTransform();
    return mModelToWorldA;
}

double DrawObject::getModelToWorldDet()
{
    return mItem->getTransform().det3x3();
}

bool DrawObject::canPrepareUVs()
{
    return mesh().getUVs() != nullptr;
}

void DrawObject::invalidate()
{
    // Pointers obtained earlier from shadingAlg dangle after this.
    delete mAlg;
    mAlg = nullptr;
}

}  // namespace akGR
