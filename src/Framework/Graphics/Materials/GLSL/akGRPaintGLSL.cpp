#include "Framework/Graphics/Materials/GLSL/akGRPaintGLSL.h"

#include "Framework/Graphics/Materials/GLSL/akGRGLSLPrelude.h"

namespace akGR::glsl {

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

}  // namespace akGR::glsl
