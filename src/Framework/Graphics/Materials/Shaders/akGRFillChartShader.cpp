#include "Framework/Graphics/Materials/Shaders/akGRFillChartShader.h"

#include "Framework/Graphics/Materials/GLSL/akGRGLSLPrelude.h"

namespace akGR {

namespace {

const char* const kFillChartVertex = AKGR_GLSL_PRECISION_MACROS R"(
attribute vec2 uvs;
void main()
{
    gl_Position = vec4(2.0 * uvs.x - 1.0, 2.0 * uvs.y - 1.0, 0.0, 1.0);
}
)";

const char* const kFillChartFragment = AKGR_GLSL_FRAGMENT("lowp") R"(
uniform LOWP vec4 color;
void main()
{
    gl_FragColor = color;
}
)";

}  // namespace

FillChartShader::FillChartShader(bool alphaOnly)
{
    if (alphaOnly) {
        mBlendState.blendFactors(vxRen::kOne, vxRen::kZero);
        mColorMask.set(false, false, false, true);
    }
}

void FillChartShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, kFillChartVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, kFillChartFragment);
}

void FillChartShader::onSetupProgramInputs()
{
    addUniform(&mColor);
    addAttribute(&mUVs);
}

}  // namespace akGR
