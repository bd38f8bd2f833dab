#include "Framework/Graphics/Materials/GLSL/akGRSculptGLSL.h"

#include "Framework/Graphics/Materials/GLSL/akGRGLSLPrelude.h"

// The vertex stage's part of the three shadowed lights: each vertex's
// position in a light's map space and its depth in front of the light,
// 0 at the near clip and 1 at the far end of the range.
#define AKGR_GLSL_SHADOW_DEPTHS                                     \
    "uniform HIGHP mat4 WorldToLightClip1;\n"                       \
    "uniform HIGHP mat4 WorldToLightClip2;\n"                       \
    "uniform HIGHP mat4 WorldToLightClip3;\n"                       \
    "uniform HIGHP mat4 WorldToLight1;\n"                           \
    "uniform HIGHP mat4 WorldToLight2;\n"                           \
    "uniform HIGHP mat4 WorldToLight3;\n"                           \
    "uniform HIGHP float nearClip1;\n"                              \
    "uniform HIGHP float nearClip2;\n"                              \
    "uniform HIGHP float nearClip3;\n"                              \
    "uniform HIGHP float clipRange1;\n"                             \
    "uniform HIGHP float clipRange2;\n"                             \
    "uniform HIGHP float clipRange3;\n"                             \
    "varying HIGHP vec4 pLightClip1;\n"                             \
    "varying HIGHP vec4 pLightClip2;\n"                             \
    "varying HIGHP vec4 pLightClip3;\n"                             \
    "varying HIGHP float dl1;\n"                                    \
    "varying HIGHP float dl2;\n"                                    \
    "varying HIGHP float dl3;\n"                                    \
    "void shadowDepths(vec4 p)\n"                                   \
    "{\n"                                                           \
    "    pLightClip1 = WorldToLightClip1 * p;\n"                    \
    "    pLightClip2 = WorldToLightClip2 * p;\n"                    \
    "    pLightClip3 = WorldToLightClip3 * p;\n"                    \
    "    dl1 = (-(WorldToLight1 * p).z - nearClip1) / clipRange1;\n" \
    "    dl2 = (-(WorldToLight2 * p).z - nearClip2) / clipRange2;\n" \
    "    dl3 = (-(WorldToLight3 * p).z - nearClip3) / clipRange3;\n" \
    "}\n"

// The fragment stage's part: the maps, the varyings, and the light a map
// lets through at a depth, Chebyshev's upper bound on the variance map
// without a branch for the lit case.
#define AKGR_GLSL_SHADOW_LOOKUP                                                 \
    "uniform sampler2D shadowMap1;\n"                                           \
    "uniform sampler2D shadowMap2;\n"                                           \
    "uniform sampler2D shadowMap3;\n"                                           \
    "uniform float shadowFactor1;\n"                                            \
    "uniform float shadowFactor2;\n"                                            \
    "uniform float shadowFactor3;\n"                                            \
    "varying vec4 pLightClip1;\n"                                               \
    "varying vec4 pLightClip2;\n"                                               \
    "varying vec4 pLightClip3;\n"                                               \
    "varying float dl1;\n"                                                      \
    "varying float dl2;\n"                                                      \
    "varying float dl3;\n"                                                      \
    "float lightAmount(sampler2D map, vec4 pLightClip, float d, float varianceFloor)\n" \
    "{\n"                                                                       \
    "    vec2 p = pLightClip.xy / pLightClip.w;\n"                              \
    "    vec2 m = texture2D(map, p).rg;\n"                                      \
    "    float fullyLit = 1.0 - step(m.x, d);\n"                                \
    "    float variance = max(m.y - m.x * m.x, varianceFloor);\n"               \
    "    float delta = d - m.x;\n"                                              \
    "    float pmax = variance / (variance + delta * delta);\n"                 \
    "    return max(pmax, fullyLit);\n"                                         \
    "}\n"

namespace akGR::glsl {

// The chart texture lit by a head light along the eye's z axis; faces
// turned away come out black (the model is closed, normals outward).
const char* const kSculptVertex = AKGR_GLSL_PRECISION_MACROS R"(
uniform mat4 ModelViewProjMatrix;
uniform mat4 ModelViewNormalMatrix;
attribute vec4 vertices;
attribute vec3 normals;
attribute vec2 uvs;
varying HIGHP vec3 normal;
varying MEDIUMP vec2 uv;
void main()
{
    gl_Position = ModelViewProjMatrix * vertices;
    normal = normalize(ModelViewNormalMatrix * vec4(normals, 0.0)).xyz;
    uv = uvs;
}
)";

const char* const kSculptFragment = AKGR_GLSL_FRAGMENT("highp") R"(
uniform LOWP sampler2D texture;
varying vec3 normal;
varying MEDIUMP vec2 uv;
void main()
{
    vec3 n = normalize(normal);
    LOWP vec4 c = texture2D(texture, uv);
    float d = max(n.z, 0.0);
    gl_FragColor = vec4(d * c.rgb, 1.0);
}
)";

// The chart texture lit by three directional lights, each through its
// shadow map, plus a fixed ambient term; normals and light directions are
// in the mesh's coordinates.
const char* const kRenderVertex = AKGR_GLSL_PRECISION_MACROS AKGR_GLSL_SHADOW_DEPTHS R"(
uniform mat4 ModelViewProjMatrix;
attribute vec4 vertices;
attribute vec3 normals;
attribute vec2 uvs;
varying HIGHP vec3 normal;
varying MEDIUMP vec2 uv;
void main()
{
    gl_Position = ModelViewProjMatrix * vertices;
    normal = normals;
    uv = uvs;
    shadowDepths(vertices);
}
)";

const char* const kRenderFragment = AKGR_GLSL_FRAGMENT("highp") AKGR_GLSL_SHADOW_LOOKUP R"(
uniform LOWP sampler2D texture;
uniform vec3 ldir1;
uniform vec3 ldir2;
uniform vec3 ldir3;
uniform vec4 lcol1;
uniform vec4 lcol2;
uniform vec4 lcol3;
varying vec3 normal;
varying MEDIUMP vec2 uv;
vec3 diffuse(vec3 n, vec3 dir, vec4 col, float s, float factor)
{
    float lit = 1.0 - (1.0 - s) * factor;
    return col.rgb * max(0.0, dot(n, dir)) * lit;
}
void main()
{
    vec3 n = normalize(normal);
    LOWP vec4 c = texture2D(texture, uv);
    vec3 sum = diffuse(n, ldir1, lcol1, lightAmount(shadowMap1, pLightClip1, dl1, 0.001), shadowFactor1)
             + diffuse(n, ldir2, lcol2, lightAmount(shadowMap2, pLightClip2, dl2, 0.001), shadowFactor2)
             + diffuse(n, ldir3, lcol3, lightAmount(shadowMap3, pLightClip3, dl3, 0.001), shadowFactor3);
    gl_FragColor = vec4(c.rgb * 0.2 + sum * c.rgb, 1.0);
}
)";

// Shadow only: black whose alpha grows with the three lights' shadows,
// capped just above the strongest shadow factor where shadows overlap. The
// plane's vertices are in world coordinates.
const char* const kGroundPlaneVertex = AKGR_GLSL_PRECISION_MACROS AKGR_GLSL_SHADOW_DEPTHS R"(
uniform mat4 ModelViewProjMatrix;
attribute vec4 vertices;
void main()
{
    gl_Position = ModelViewProjMatrix * vertices;
    shadowDepths(vertices);
}
)";

const char* const kGroundPlaneFragment = AKGR_GLSL_FRAGMENT("highp") AKGR_GLSL_SHADOW_LOOKUP R"(
void main()
{
    float shadow = (1.0 - lightAmount(shadowMap1, pLightClip1, min(dl1, 1.0), 0.0001)) * shadowFactor1
                 + (1.0 - lightAmount(shadowMap2, pLightClip2, min(dl2, 1.0), 0.0001)) * shadowFactor2
                 + (1.0 - lightAmount(shadowMap3, pLightClip3, min(dl3, 1.0), 0.0001)) * shadowFactor3;
    float cap = max(shadowFactor1, max(shadowFactor2, shadowFactor3)) + 0.01;
    gl_FragColor = vec4(0.0, 0.0, 0.0, min(shadow, cap));
}
)";

}  // namespace akGR::glsl
