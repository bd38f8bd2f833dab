// vxRen::DrawObject, everything the render engine draws, with its per-object
// images and the measures the vertex cache takes of it.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearAffineMatrixFlt.h"
#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

namespace vxGeom {
class CompactMesh;
}
namespace vxImage {
class Image;
}

namespace vxRen {

class ShadingAlg;

/// Images of one draw object, not owned; image i belongs to mesh i. Entries
/// may be null.
class PerObjTexture {
public:
    PerObjTexture(vxImage::Image** images, int count) : mImages(images), mCount(count) {}

    int getNumImages() const { return mCount; }
    /// Null outside [0, count).
    const vxImage::Image* getImage(int i) const { return i >= 0 && i < mCount ? mImages[i] : nullptr; }
    vxImage::Image* getImage(int i) { return i >= 0 && i < mCount ? mImages[i] : nullptr; }

private:
    vxImage::Image** mImages;
    int mCount;
};

class DrawObject {
public:
    /// `parent` is not owned; null for a first instance.
    explicit DrawObject(DrawObject* parent) : mParent(parent) {}
    DrawObject(const DrawObject&) = delete;
    DrawObject& operator=(const DrawObject&) = delete;
    virtual ~DrawObject() = default;

    virtual const char* getName() const = 0;
    /// Kept by the object until invalidate().
    virtual ShadingAlg* shadingAlg() = 0;
    /// Appends the meshes in a fixed order; users skip meshes without vertices.
    virtual void getMeshes(vx::vector<const vxGeom::CompactMesh*>& meshes) const = 0;
    /// Model-space minimum then maximum corner.
    virtual void getBBox(float box[6]) = 0;
    virtual vxLinear::Point getBBoxCenter() const = 0;
    virtual bool isFlipped() = 0;
    /// Shows its back faces: the per-object and transparent draws cull fronts.
    virtual bool isOpposite() = 0;
    /// Takes part in shaded drawing.
    virtual bool isToggleShadeVisible() = 0;
    virtual bool isDiagnosticShadeVisible() = 0;
    virtual bool isWireframeVisible() = 0;
    virtual bool isActive() = 0;
    virtual bool isMesh() const = 0;
    virtual bool isOpaque() = 0;
    virtual bool isShadowCasting() = 0;
    /// Null when the object has no images of its own.
    virtual PerObjTexture* getPerObjTexture() = 0;
    virtual bool isFlatShaded() { return false; }
    virtual const vxLinear::AffineMatrixFlt& getModelToWorldMatrix() = 0;
    virtual const vxLinear::AffineMatrix& getModelToWorldMatrixA() = 0;
    /// Negative when the transform mirrors.
    virtual double getModelToWorldDet() = 0;
    virtual bool canPrepareUVs() = 0;
    virtual bool canPrepareChordalUVs() = 0;
    virtual bool canPrepareUVTangents() = 0;
    virtual bool prepareUVs() = 0;
    virtual void prepareChordalUVs() = 0;
    virtual void prepareUVTangents() = 0;
    virtual void prepareDisplacementAttribs() = 0;
    virtual void prepare1DArrayAttribs() = 0;
    virtual bool prepareTriangleNormals() { return false; }
    /// Forgets the kept shading algorithm.
    virtual void invalidate() = 0;

    DrawObject* getFirstInstance() { return mParent ? mParent : this; }
    /// Which vertex data the object's chunk carries: 2 for own image pixels,
    /// 1 for texture-space tangents.
    int orderedFormatCode();
    /// No object has it; iterations start from it.
    static int invalidFormatCode() { return 4; }

private:
    DrawObject* mParent;
};

/// The vertex counts of the object's meshes, summed.
int getNumVertices(const DrawObject& object);
/// Width times height summed over the per-object images; 0 without them.
int getTextureResolution(DrawObject& object);

}  // namespace vxRen
