/*
 * Fills a chart's texels with one colour, the constructor flag choosing between ordinary blending
 * and replacing alpha alone.
 */
#include "Framework/Graphics/Materials/Shaders/akGRFillChartShader.h"

#include "Framework/Graphics/Materials/GLSL/akGRPaintGLSL.h"

namespace akGR {

FillChartShader::FillChartShader(bool alphaOnly)
{
    if (alphaOnly) {
        // One and zero make the source replace the target, and the mask limits that to alpha:
        // alpha 0 over (0.2, 0.4, 0.6, 1) leaves (0.2, 0.4, 0.6, 0).
        mBlendState.blendFactors(vxRen::kOne, vxRen::kZero);
        mColorMask.set(false, false, false, true);
    }
}

void FillChartShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::kFillChartVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::kFillChartFragment);
}

void FillChartShader::onSetupProgramInputs()
{
    addUniform(&mColor);
    addAttribute(&mUVs);
}

}  // namespace akGR
