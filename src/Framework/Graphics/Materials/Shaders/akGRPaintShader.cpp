#include "Framework/Graphics/Materials/Shaders/akGRPaintShader.h"

#include "Components/Base/Utility/vxUtilPowerOfTwo.h"
#include "Framework/Graphics/Materials/GLSL/akGRGLSLPrelude.h"
#include "Framework/Resources/akRESImageResource.h"

namespace akGR {

namespace {

// The output position spans the whole target with the chart's texture
// coordinates; the projection and the distance test work in the mesh's own
// coordinates, which "intersectPt" and "WorldToTexture" share.
const char* const kPaintVertex = AKGR_GLSL_PRECISION_MACROS R"(
uniform HIGHP mat4 WorldToTexture;
attribute vec4 vertices;
attribute vec2 uvs;
varying HIGHP vec2 texturePoint;
varying HIGHP vec3 position;
void main()
{
    gl_Position = vec4(2.0 * uvs.x - 1.0, 2.0 * uvs.y - 1.0, 0.0, 1.0);
    HIGHP vec4 t = WorldToTexture * vertices;
    texturePoint = vec2(t.x / t.w * 0.5 + 0.5, t.y / t.w * 0.5 + 0.5);
    position = vertices.xyz;
}
)";

// No branches: the clips to the image square and to the radius are step
// products.
const char* const kPaintFragment = AKGR_GLSL_FRAGMENT("lowp") R"(
uniform LOWP sampler2D textureSampler;
uniform LOWP sampler2D maskSampler;
uniform LOWP float strength;
uniform HIGHP float invradius;
uniform HIGHP vec3 intersectPt;
varying HIGHP vec2 texturePoint;
varying HIGHP vec3 position;
void main()
{
    HIGHP float dist = distance(position, intersectPt) * invradius;
    LOWP vec4 color = texture2D(textureSampler, texturePoint);
    LOWP float maskAlpha = strength * texture2D(maskSampler, vec2(0.5, 0.5 + 0.5 * min(dist, 1.0))).a;
    LOWP float domainClip = step(0.0, texturePoint.x) * step(texturePoint.x, 1.0)
                          * step(0.0, texturePoint.y) * step(texturePoint.y, 1.0);
    LOWP float radiusClip = step(dist, 1.0);
    gl_FragColor = color * maskAlpha * domainClip * radiusClip;
}
)";

}  // namespace

PaintShader::PaintShader()
{
    mBlendState.blendFactors(vxRen::kOne, vxRen::kOneMinusSrcAlpha);
}

bool PaintShader::useMipmapping(const akRES::ImageKey& image)
{
    const vx::Reference<vxImage::Image> pixels = image.access()->getImage();
    return pixels->width() == pixels->height() && vxUtil::isPowerOfTwo(pixels->width());
}

void PaintShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, kPaintVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, kPaintFragment);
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
