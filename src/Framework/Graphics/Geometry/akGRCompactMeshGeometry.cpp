/*
 * Presents a shared mesh as a geometry that draws one kind of its data, chosen at first from what
 * the mesh holds.
 */
#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"

namespace akGR {

namespace {

CompactMeshGeometry::RenderGeometryType chooseType(const vxGeom::CompactMesh& mesh)
{
    const bool surface = mesh.hasSurfaceData(), curves = mesh.hasCurveData();
    // Equal flags mean both kinds or neither, so no single one stands out.
    if (surface == curves)
        return CompactMeshGeometry::kNothing;
    return surface ? CompactMeshGeometry::kSurface : CompactMeshGeometry::kCurves;
}

}  // namespace

// The mesh must not be null. mMesh is declared before mType, so the choice reads the filled
// member, not the moved-from parameter.
CompactMeshGeometry::CompactMeshGeometry(vx::Reference<vxGeom::CompactMesh> mesh)
    : Geometry(0), mMesh(std::move(mesh)), mType(chooseType(*mMesh))
{
}

vxGeom::BoundingBox CompactMeshGeometry::getBoundingBox() const
{
    vxGeom::BoundingBox box;
    mMesh->getBoundingBox(box);
    return box;
}

int CompactMeshGeometry::doCompare(const Geometry* other) const
{
    return compareAddresses(mMesh.get(), static_cast<const CompactMeshGeometry*>(other)->mMesh.get());
}

}  // namespace akGR
