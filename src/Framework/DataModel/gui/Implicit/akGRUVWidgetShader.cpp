/*
 * Pairs the texture shader's vertex stage with a discarding fragment stage; the inputs stay those
 * set up by UVTextureShader.
 */
#include "Framework/DataModel/gui/Implicit/akGRUVWidgetShader.h"

#include "Framework/DataModel/gui/Implicit/akGRImplicitGLSL.h"
#include "Framework/Graphics/Materials/GLSL/akGRCoreGLSL.h"

namespace akGR {

void UVWidgetShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::kUVTextureVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::kUVWidgetFragment);
}

}  // namespace akGR
