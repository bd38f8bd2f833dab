/*
 * Draws geometry with an unlit image: the shader colour is plain white, so it adds no tint. The
 * algorithm hands its pass the material and the per-object flag it also keeps for itself, so what
 * it reports and what the pass does agree. The pass loads the material's image when enabled, asks
 * each chunk for UVs, swaps in an item's own image per object if told to, and sets the uniforms
 * for each mesh.
 */
#include "Framework/Graphics/Materials/ShadingAlgs/akGRSolidTextureMaterialAlg.h"

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Render/gl/vxRenDeviceContext.h"
#include "Components/Render/gl/vxRenDrawChunk.h"
#include "Components/Render/gl/vxRenShadedDraw.h"
#include "Components/Render/gl/vxRenStateMachine.h"
#include "Framework/Graphics/Materials/Shaders/akGRUVTextureShader.h"
#include "Framework/Graphics/Utility/akGRDrawUtils.h"
#include "Framework/Graphics/akGRDrawItem.h"
#include "Framework/Graphics/akGRDrawObject.h"

namespace akGR {

namespace {

class SolidTextureMaterialPass : public ShaderPass {
public:
    SolidTextureMaterialPass(const vx::Reference<const akMAT::Texture>& material, bool perObject)
        : mMaterial(material), mShader(new UVTextureShader), mPerObject(perObject)
    {
    }

    void enable() override
    {
        mShader->mTexture.setImageKey(mMaterial->getTexture(), false);
        mShader->mColor.mValue = vxUtil::Color{1, 1, 1, 1};
        enableShader();
    }
    void disable() override { disableShader(); }
    void preChunk(vxRen::DrawChunk& chunk) override { chunk.addUVs(); }
    /// An item without a texture material brings its own image: drawn
    /// untextured otherwise.
    void preObject(vxRen::DrawChunk*, vxRen::DrawObject* object, int) override
    {
        if (!mPerObject)
            return;
        mShader->mTexture.setImageKey(static_cast<DrawObject*>(object)->item().mImageKey, false);
    }
    void preMesh(const vxGeom::CompactMesh& mesh) override
    {
        vxRen::StateMachine& machine = *mContext->deviceContext()->stateMachine();
        // The matrix mode is shared state: it goes back to model-view once the texture matrix is
        // loaded, or later matrix calls would change the wrong matrix.
        machine.matrixMode(vxRen::kTexture);
        machine.loadMatrix(unitSquareTextureMatrix(mesh.getUVRange()));
        machine.matrixMode(vxRen::kModelView);
        setupUniforms();
    }

protected:
    Shader& shader() override { return *mShader; }

private:
    vx::Reference<const akMAT::Texture> mMaterial;
    vx::Reference<UVTextureShader> mShader;
    bool mPerObject;
};

}  // namespace

// Bases are initialised before members, so the base and the pass both read `material` before the
// last initialiser moves it away.
SolidTextureMaterialAlg::SolidTextureMaterialAlg(vx::Reference<const akMAT::Texture> material, bool perObjectShading)
    : SinglePassShadingAlg(material, new SolidTextureMaterialPass(material, perObjectShading)),
      mTexture(std::move(material)), mPerObjectShading(perObjectShading)
{
    mName = "SolidTextureMaterialAlg";
}

}  // namespace akGR
