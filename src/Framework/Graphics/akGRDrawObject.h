// akGR::DrawObject, a draw item presented to the render engine's vertex
// cache and shaded draw.
#pragma once

#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"
#include "Components/Render/defn/vxRenDrawObject.h"

namespace akGR {

class DrawItem;

/// Lets a consolidated world batch items by material and draw them through
/// shading algorithms. The item's geometry must be a compact-mesh geometry;
/// the item outlives the object. The shading algorithm is chosen from the
/// item's material on first request and kept until invalidate.
class DrawObject : public vxRen::DrawObject {
public:
    explicit DrawObject(DrawItem& item);
    ~DrawObject() override;

    DrawItem& item() const { return *mItem; }

    /// The item's debug string.
    const char* getName() const override;
    /// Null when the item's material has no algorithm.
    vxRen::ShadingAlg* shadingAlg() override;
    void getMeshes(vx::vector<const vxGeom::CompactMesh*>& meshes) const override;
    /// The mesh's box, kept for getBBoxCenter.
    void getBBox(float box[6]) override;
    /// The centre of the last box; the origin before any.
    vxLinear::Point getBBoxCenter() const override;
    bool isFlipped() override { return false; }
    bool isOpposite() override { return false; }
    bool isToggleShadeVisible() override { return true; }
    bool isDiagnosticShadeVisible() override { return false; }
    bool isWireframeVisible() override { return false; }
    bool isActive() override { return false; }
    bool isMesh() const override { return true; }
    bool isOpaque() override { return true; }
    bool isShadowCasting() override { return true; }
    vxRen::PerObjTexture* getPerObjTexture() override { return nullptr; }
    bool isFlatShaded() override { return false; }
    /// The item's transform (a transformer's result when it has one).
    const vxLinear::AffineMatrixFlt& getModelToWorldMatrix() override;
    const vxLinear::AffineMatrix& getModelToWorldMatrixA() override;
    double getModelToWorldDet() override;
    /// Whether the mesh has texture coordinates; nothing is generated.
    bool canPrepareUVs() override;
    bool canPrepareChordalUVs() override { return false; }
    bool canPrepareUVTangents() override { return false; }
    bool prepareUVs() override { return canPrepareUVs(); }
    void prepareChordalUVs() override {}
    void prepareUVTangents() override {}
    void prepareDisplacementAttribs() override {}
    void prepare1DArrayAttribs() override {}
    bool prepareTriangleNormals() override { return true; }
    /// Drops the algorithm, so that the next request chooses again.
    void invalidate() override;

private:
    const vxGeom::CompactMesh& mesh() const;

    DrawItem* mItem;
    vxRen::ShadingAlg* mAlg = nullptr;
    vxGeom::BoundingBox mBox{{0, 0, 0}, {0, 0, 0}};
    vxLinear::AffineMatrixFlt mModelToWorld;
    vxLinear::AffineMatrix mModelToWorldA;
};

}  // namespace akGR
