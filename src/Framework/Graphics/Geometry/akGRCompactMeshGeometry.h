// akGR::CompactMeshGeometry, a draw item's shape given by a shared compact
// mesh whose arrays stay in client memory.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Framework/Graphics/Geometry/akGRGeometry.h"

namespace akGR {

/// Draws either the mesh's surface or its curves, never both.
class CompactMeshGeometry : public Geometry {
public:
    enum RenderGeometryType { kNothing = 0, kSurface = 1, kCurves = 2 };

    /// Surface when the mesh has only surface data, curves when it has only
    /// curve data, else nothing until setActiveGeometry chooses.
    explicit CompactMeshGeometry(vx::Reference<vxGeom::CompactMesh> mesh);

    void setActiveGeometry(RenderGeometryType type) { mType = type; }
    RenderGeometryType getActiveGeometry() const { return mType; }
    vx::Reference<vxGeom::CompactMesh> getMesh() const { return mMesh; }
    const vxGeom::CompactMesh& mesh() const { return *mMesh; }

    /// The range of the mesh's arrays, computed on every call.
    vxGeom::BoundingBox getBoundingBox() const override;
    bool hasSurfaceData() const override { return mType == kSurface; }
    bool hasCurveData() const override { return mType == kCurves; }
    bool hasUVs() const override { return mMesh->getUVs() != nullptr; }

protected:
    /// By mesh address: two geometries over one mesh are equal.
    int doCompare(const Geometry* other) const override;

private:
    vx::Reference<vxGeom::CompactMesh> mMesh;
    RenderGeometryType mType;
};

}  // namespace akGR
