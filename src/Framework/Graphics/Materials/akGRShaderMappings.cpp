/*
 * Picks and configures a shader for one draw item, with one function for each way of drawing it.
 * The material mapping tries the item's own shader, its material, its keys and a plain colour in
 * turn, and the x-ray mappings build on its answer. The selection mappings share a test for usable
 * texture data, while the shadow, depth and variance ones ignore the item. Transparency is set
 * through the alpha of the colour multiplier, whose red, green and blue stay 1.
 */
#include "Framework/Graphics/Materials/akGRShaderMappings.h"

#include "Framework/Graphics/Materials/Shaders/akGRSolidColorShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRUVTextureShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRVarianceMapShader.h"
#include "Framework/Graphics/akGRDrawItem.h"
#include "Framework/Materials/akMATTexture.h"

namespace akGR {

namespace {

vxUtil::Color multiplier(float alpha)
{
    return vxUtil::Color{1, 1, 1, alpha};
}

vx::Reference<Shader> solid(const vxUtil::Color& color, float alpha)
{
    vx::Reference<SolidColorShader> shader(new SolidColorShader);
    shader->mColor.mValue = color;
    shader->mColorMult.mValue = multiplier(alpha);
    return shader;
}

vx::Reference<UVTextureShader> textured(const vxUtil::Color& color)
{
    vx::Reference<UVTextureShader> shader(new UVTextureShader);
    shader->mColor.mValue = color;
    return shader;
}

// Has UVs and a texture with data.
bool isTextured(const DrawItem& item)
{
    // Geometry is tested first because an item may have none; a key with data but no UVs to place
    // it does not count as textured.
    return item.getGeometry() && item.getGeometry()->hasUVs() &&
           (item.mImageKey.hasData() || item.mSamplerKey.hasData());
}

vx::Reference<Shader> selected(DrawItem& item, const vxUtil::Color& textureColor, float alpha)
{
    // `textureColor` does not reach this branch: an untextured item keeps its own colour whatever
    // the caller passed.
    if (!isTextured(item))
        return solid(item.getColor(), alpha);
    vx::Reference<UVTextureShader> shader = textured(textureColor);
    shader->mColorMult.mValue = multiplier(alpha);
    return shader;
}

}  // namespace

vx::Reference<Shader> materialMapping(DeviceContext&, DrawItem& item)
{
    const vx::Reference<Shader>& own = item.getShader();
    vx::Reference<Shader> shader = own;
    if (!shader && item.getMaterial()) {
        auto* texture = dynamic_cast<const akMAT::Texture*>(item.getMaterial().get());
        // A null answer here is a valid result, so callers must test for it before touching the
        // shader, as the x-ray mapping below does.
        if (!texture)
            return nullptr;
        vx::Reference<UVTextureShader> textureShader = textured(item.getColor());
        textureShader->mTexture.setImageKey(texture->getTexture(), false);
        // Returns before the shared multiplier step at the end, so this alpha applies to active
        // and inactive items alike.
        textureShader->mColorMult.mValue = multiplier(item.getColor().alpha);
        return textureShader;
    }
    if (!shader && (item.mImageKey.hasData() || item.mSamplerKey.hasData())) {
        vx::Reference<UVTextureShader> textureShader = textured(item.getColor());
        // With data in both keys the image key wins and the sampler key is ignored.
        if (item.mImageKey.hasData())
            textureShader->mTexture.setImageKey(item.mImageKey, false);
        else
            textureShader->mTexture.setSampler2DKey(item.mSamplerKey);
        shader = textureShader;
    }
    if (!shader) {
        vx::Reference<SolidColorShader> solidShader(new SolidColorShader);
        solidShader->mColor.mValue = item.getColor();
        shader = solidShader;
    }
    // When the item has its own shader this writes into that very object, so each call overwrites
    // the alpha left by the last one. With an item alpha of 0.4, an own shader gets 0.4 while
    // inactive and 1 while active; a shader made above gets 1.
    shader->mColorMult.mValue = multiplier(own && !item.mActive ? item.getColor().alpha : 1.0f);
    return shader;
}

vx::Reference<Shader> xrayFrontMapping(DeviceContext& context, DrawItem& item)
{
    return materialMapping(context, item);
}

vx::Reference<Shader> xrayBehindMapping(DeviceContext& context, DrawItem& item)
{
    vx::Reference<Shader> shader = materialMapping(context, item);
    // Replaces the alpha instead of scaling it: an inactive item whose own shader was just given
    // 0.4 ends at 0.25, not 0.1. That shader is the same object the front mapping returns, and it
    // keeps 0.25 until a mapping sets it again.
    if (shader)
        shader->mColorMult.mValue = multiplier(0.25f);
    return shader;
}

vx::Reference<Shader> selectedFrontMapping(DeviceContext&, DrawItem& item)
{
    return selected(item, item.getColor(), 0.25f);
}

vx::Reference<Shader> selectedBehindMapping(DeviceContext&, DrawItem& item)
{
    return selected(item, vxUtil::Color{0, 0, 0, 1}, 0.1f);
}

vx::Reference<Shader> shadowMapping(DeviceContext&, DrawItem&)
{
    return solid(vxUtil::Color{0, 0, 0, 1}, 0.63f);
}

vx::Reference<Shader> depthMapMapping(DeviceContext&, DrawItem&)
{
    vx::Reference<Shader> shader = solid(vxUtil::Color{1, 0, 0, 1}, 1.0f);
    // Polygon offset shifts the depth of each fragment, which would put an offset into the depths
    // drawn here.
    shader->mRasterizerState.disablePolygonOffset();
    return shader;
}

vx::Reference<Shader> varianceMapMapping(DeviceContext&, DrawItem&)
{
    vx::Reference<Shader> shader(new VarianceMapShader);
    shader->mBlendState.blendEnable(true);
    shader->mBlendState.blendOperation(vxRen::kAdd);
    // With add, these factors give source * 1 + target * 0, so a source of 0.3 over 0.8 leaves
    // 0.3: the new value replaces the old although blending is on.
    shader->mBlendState.blendFactors(vxRen::kOne, vxRen::kZero);
    shader->mRasterizerState.disablePolygonOffset();
    return shader;
}

}  // namespace akGR
