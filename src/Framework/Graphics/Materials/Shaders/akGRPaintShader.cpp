/*
 * Stamps a brush image into a chart's texture by drawing the chart in its own texture space; the
 * constructor sets the blend, and useMipmapping tells callers whether a brush image suits mipmaps.
 */
#include "Framework/Graphics/Materials/Shaders/akGRPaintShader.h"

#include "Components/Base/Utility/vxUtilPowerOfTwo.h"
#include "Framework/Graphics/Materials/GLSL/akGRPaintGLSL.h"
#include "Framework/Resources/akRESImageResource.h"

namespace akGR {

PaintShader::PaintShader()
{
    // The source colour is added unscaled, so it must already be multiplied by its alpha; at alpha
    // 0.25 the texel keeps 0.75 of its old value.
    mBlendState.blendFactors(vxRen::kOne, vxRen::kOneMinusSrcAlpha);
}

bool PaintShader::useMipmapping(const akRES::ImageKey& image)
{
    const vx::Reference<vxImage::Image> pixels = image.access()->getImage();
    // 512 by 512 passes, 512 by 256 fails for not being square, and 300 by 300 fails for its side.
    return pixels->width() == pixels->height() && vxUtil::isPowerOfTwo(pixels->width());
}

void PaintShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::kPaintVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::kPaintFragment);
}

void PaintShader::onSetupProgramInputs()
{
    addUniform(&mTextureSampler);
    addUniform(&mMaskSampler);
    addUniform(&mWorldToTexture);
    addUniform(&mStrength);
    addUniform(&mInvRadius);
    addUniform(&mIntersectPt);
    addAttribute(&mVertices);
    addAttribute(&mUVs);
}

}  // namespace akGR
