#include "Framework/DataModel/gui/akDMGSculptMeshDrawPolicy.h"

#include "Framework/Graphics/Materials/Shaders/akGRSculptShader.h"

namespace akDMG {

vx::Reference<akGR::Shader> DefaultSculptMeshDrawPolicy::shade(akGR::FBOKey chartFBO)
{
    vx::Reference<akGR::SculptShader> shader(new akGR::SculptShader);
    shader->mTexture.setSampler2DKey(chartFBO);
    return shader;
}

}  // namespace akDMG
