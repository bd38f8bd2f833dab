// A draw object and a shading algorithm for tests: every answer is a field
// the test sets.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Render/defn/vxRenDrawObject.h"
#include "Components/Render/defn/vxRenShading.h"

namespace vxTest {

// Stands for a shading algorithm through one number: instances with equal mOrder are equivalent
// though their addresses differ. Tests use that to tell grouping by equivalence from grouping by
// pointer.
class TestShadingAlg : public vxRen::ShadingAlg {
public:
    explicit TestShadingAlg(int order, bool transparent = false) : mOrder(order), mTransparent(transparent) {}

    bool equivalent(const vxRen::ShadingAlg& other) const override
    {
        // The cast is unchecked, so an algorithm of this class may be compared only with others of
        // it.
        return mOrder == static_cast<const TestShadingAlg&>(other).mOrder;
    }
    bool operator<(const vxRen::ShadingAlg& other) const override
    {
        // Uses the same number as equivalent(), so two algorithms are equivalent exactly when
        // neither is less than the other. Containers sorted by this order then agree with
        // equivalent().
        return mOrder < static_cast<const TestShadingAlg&>(other).mOrder;
    }
    bool multipass() override { return false; }
    // Allows one pass at most: true after reset() if mPass is set, false once nextPass() was
    // called. With mPass null, as by default, there is no pass at all.
    bool morePasses() override { return mPassDone == false && mPass; }
    void nextPass() override { mPassDone = true; }
    vxRen::ShadingPass* getPass() override { return mPass; }
    void reset(vxRen::ShadedDrawContext*) override { mPassDone = false; }
    bool hasTransparency() override { return mTransparent; }
    bool hasPerObjectShading() override { return mPerObject; }
    bool hasShaderGlow() override { return false; }
    bool isHiddenGlowSource() override { return mHiddenGlow; }
    bool doubleSided() override { return mDoubleSided; }

    int mOrder;
    bool mTransparent;
    bool mPerObject = false;
    bool mHiddenGlow = false;
    bool mDoubleSided = true;
    bool mPassDone = false;
    vxRen::ShadingPass* mPass = nullptr;
};

// Holds bare pointers to its algorithm, meshes and texture and frees none of them, so the test
// must keep them alive while the object is in use.
class TestDrawObject : public vxRen::DrawObject {
public:
    explicit TestDrawObject(vxRen::ShadingAlg* alg = nullptr) : vxRen::DrawObject(nullptr), mAlg(alg) {}

    const char* getName() const override { return "test"; }
    vxRen::ShadingAlg* shadingAlg() override { return mAlg; }
    void getMeshes(vx::vector<const vxGeom::CompactMesh*>& meshes) const override
    {
        for (const vxGeom::CompactMesh* mesh : mMeshes)
            meshes.push_back(mesh);
    }
    void getBBox(float box[6]) override
    {
        // The box is empty at the origin, whatever the meshes and matrix are.
        for (int i = 0; i < 6; ++i)
            box[i] = 0.0f;
    }
    vxLinear::Point getBBoxCenter() const override { return mCenter; }
    bool isFlipped() override { return false; }
    bool isOpposite() override { return mOpposite; }
    // The one visibility a test can switch; the diagnostic and wireframe queries below answer
    // false, so clearing mVisible hides the object altogether.
    bool isToggleShadeVisible() override { return mVisible; }
    bool isDiagnosticShadeVisible() override { return false; }
    bool isWireframeVisible() override { return false; }
    bool isActive() override { return mActive; }
    bool isMesh() const override { return true; }
    bool isOpaque() override { return true; }
    bool isShadowCasting() override { return true; }
    vxRen::PerObjTexture* getPerObjTexture() override { return mTexture; }
    // Separate from the double matrix: nothing here copies one to the other, and the determinant
    // comes from mMatrix. A test that moves the object sets the one its code reads, or both.
    const vxLinear::AffineMatrixFlt& getModelToWorldMatrix() override { return mMatrixFlt; }
    const vxLinear::AffineMatrix& getModelToWorldMatrixA() override { return mMatrix; }
    double getModelToWorldDet() override { return mMatrix.det3x3(); }
    bool canPrepareUVs() override { return false; }
    bool canPrepareChordalUVs() override { return false; }
    // Says that tangents could be prepared; prepareUVTangents() then does nothing. The answer
    // alone is enough to change the format by which the cache batches.
    bool canPrepareUVTangents() override { return mTangents; }
    bool prepareUVs() override { return false; }
    void prepareChordalUVs() override {}
    void prepareUVTangents() override {}
    void prepareDisplacementAttribs() override {}
    void prepare1DArrayAttribs() override {}
    void invalidate() override {}

    vxRen::ShadingAlg* mAlg;
    vx::vector<const vxGeom::CompactMesh*> mMeshes;
    vxRen::PerObjTexture* mTexture = nullptr;
    vxLinear::Point mCenter;
    vxLinear::AffineMatrix mMatrix;
    vxLinear::AffineMatrixFlt mMatrixFlt;
    bool mTangents = false;
    bool mOpposite = false;
    bool mVisible = true;
    bool mActive = false;
};

}  // namespace vxTest
