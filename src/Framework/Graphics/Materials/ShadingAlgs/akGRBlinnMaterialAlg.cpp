/*
 * Draws a Blinn material in one pass whose textures and shader are active between enable and
 * disable. Enabling binds the material's images to their units and then turns the shader on;
 * chunks and objects only set the uniforms up. Disabling turns the textures off before the
 * shader's uniforms are cleared and the shader itself is disabled.
 */
#include "Framework/Graphics/Materials/ShadingAlgs/akGRBlinnMaterialAlg.h"

#include "Components/Render/defn/vxRenSampler2D.h"
#include "Framework/Graphics/Materials/Shaders/akGRBlinnShader.h"
#include "Framework/Graphics/Resources/akGRTextureKeyData.h"

namespace akGR {

namespace {

class BlinnMaterialPass : public ShaderPass {
public:
    explicit BlinnMaterialPass(const vx::Reference<const akMAT::Blinn>& material)
        : mMaterial(material), mShader(new BlinnShader(material))
    {
    }

    void enable() override
    {
        const akMAT::Blinn& m = *mMaterial;
        // The reflection map keeps its sampler's own wrap mode, while the bump and colour maps are
        // made to repeat in both directions.
        bindTexture(mReflection, m.getReflection(), 3, false);
        bindTexture(mBump, m.getBumpMap(), 1, true);
        bindTexture(mColor, m.getTexture(), 2, true);
        enableShader();
    }
    void disable() override
    {
        for (TextureKey* key : {&mReflection, &mBump, &mColor}) {
            // bindTexture fills a key only for an image with data, so an empty key has nothing to
            // turn off.
            if (!key->hasData())
                continue;
            (*key)->disable();
            if (vxRen::Sampler2D* sampler = key->access()->getSampler2D())
                sampler->setUnit(0);
        }
        disableShader();
    }
    void preChunk(vxRen::DrawChunk&) override { setupUniforms(); }
    void preObject(vxRen::DrawChunk*, vxRen::DrawObject*, int) override { setupUniforms(); }

protected:
    Shader& shader() override { return *mShader; }

private:
    using TextureKey = vxKRCache::Key<TextureKeyData>;

    // The image as a texture on the unit, kept in `key` until disable.
    static void bindTexture(TextureKey& key, const akRES::ImageKey& image, int unit, bool repeat)
    {
        if (!image.hasData())
            return;
        key = TextureKey::create(image, false);
        if (vxRen::Sampler2D* sampler = key.access()->getSampler2D()) {
            sampler->setUnit(unit);
            if (repeat)
                sampler->setRepeat(true, true);
        }
        // Comes last, so that the sampler already holds its unit and wrap mode when the texture is
        // enabled.
        key->enable();
    }

    vx::Reference<const akMAT::Blinn> mMaterial;
    vx::Reference<BlinnShader> mShader;
    TextureKey mReflection;
    TextureKey mBump;
    TextureKey mColor;
};

}  // namespace

BlinnMaterialAlg::BlinnMaterialAlg(vx::Reference<const akMAT::Blinn> material)
    : SinglePassShadingAlg(material, new BlinnMaterialPass(material)), mBlinn(std::move(material))
{
    mName = "BlinnMaterialAlg";
}

}  // namespace akGR
