/*
 * Makes the shader for a chart, a new one on each call so that every chart samples its own
 * framebuffer texture: a sculpt shader for modelling, or a render shader lit by the shadow rig.
 */
#include "Framework/DataModel/gui/akDMGSculptMeshDrawPolicy.h"

#include "Framework/DataModel/gui/akDMGSculptShadows.h"
#include "Framework/Graphics/Materials/Shaders/akGRRenderShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRSculptShader.h"

namespace akDMG {

vx::Reference<akGR::Shader> DefaultSculptMeshDrawPolicy::shade(akGR::FBOKey chartFBO)
{
    vx::Reference<akGR::SculptShader> shader(new akGR::SculptShader);
    shader->mTexture.setSampler2DKey(chartFBO);
    return shader;
}

SculptRenderDrawPolicy::SculptRenderDrawPolicy(vx::Reference<SculptShadows> shadows) : mShadows(std::move(shadows)) {}

SculptRenderDrawPolicy::~SculptRenderDrawPolicy() = default;

vx::Reference<akGR::Shader> SculptRenderDrawPolicy::shade(akGR::FBOKey chartFBO)
{
    vx::Reference<akGR::RenderShader> shader(new akGR::RenderShader);
    // Without a rig the shader is still returned, just with no shadow setup applied.
    if (mShadows)
        mShadows->apply(shader);
    shader->mTexture.setSampler2DKey(chartFBO);
    return shader;
}

}  // namespace akDMG
