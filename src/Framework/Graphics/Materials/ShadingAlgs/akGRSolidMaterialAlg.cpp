/*
 * Draws items in their plain colour through a single shader that is reused for all of them. Before
 * each chunk or object the item's colour is stored in the shader's uniform, and the uniforms are
 * then uploaded.
 */
#include "Framework/Graphics/Materials/ShadingAlgs/akGRSolidMaterialAlg.h"

#include "Components/Render/gl/vxRenDrawChunk.h"
#include "Framework/Graphics/Materials/Shaders/akGRSolidColorShader.h"
#include "Framework/Graphics/akGRDrawItem.h"
#include "Framework/Graphics/akGRDrawObject.h"

namespace akGR {

namespace {

class SolidMaterialPass : public ShaderPass {
public:
    SolidMaterialPass() : mShader(new SolidColorShader) {}

    void enable() override { enableShader(); }
    void disable() override { disableShader(); }
    // The whole chunk takes the colour of its first source, so it must have at least one.
    void preChunk(vxRen::DrawChunk& chunk) override { preObject(&chunk, chunk.getSources()[0], 0); }
    void preObject(vxRen::DrawChunk*, vxRen::DrawObject* object, int) override
    {
        // The colour has to be stored before setupUniforms, which would otherwise send the
        // previous item's.
        mShader->mColor.mValue = static_cast<DrawObject*>(object)->item().getColor();
        setupUniforms();
    }

protected:
    Shader& shader() override { return *mShader; }

private:
    vx::Reference<SolidColorShader> mShader;
};

}  // namespace

SolidMaterialAlg::SolidMaterialAlg(vx::Reference<const akMAT::Flat> material)
    : SinglePassShadingAlg(material, new SolidMaterialPass), mFlat(std::move(material))
{
    mName = "SolidMaterialAlg";
}

}  // namespace akGR
