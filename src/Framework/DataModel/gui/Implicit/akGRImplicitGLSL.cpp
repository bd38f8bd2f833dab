#include "Framework/DataModel/gui/Implicit/akGRImplicitGLSL.h"

#include "Framework/Graphics/Materials/GLSL/akGRGLSLPrelude.h"

namespace akGR::glsl {

const char* const kImplicitVertex = AKGR_GLSL_PRECISION_MACROS R"(
uniform mat4 ModelViewProjMatrix;
uniform mat4 ModelViewNormalMatrix;
attribute vec4 vertices;
attribute vec4 normals;
varying vec3 normal;
void main()
{
    gl_Position = ModelViewProjMatrix * vertices;
    normal = normalize(ModelViewNormalMatrix * normals).xyz;
}
)";

// Lit from the viewer on both sides: a face turned away is as bright as one
// turned towards the eye.
const char* const kImplicitFragment = AKGR_GLSL_FRAGMENT("highp") R"(
uniform vec4 color;
varying vec3 normal;
void main()
{
    vec3 n = normalize(normal);
    float intensity = max(abs(dot(n, vec3(0.0, 0.0, 1.0))), 0.0);
    gl_FragColor = vec4(intensity * color.rgb, 1.0);
}
)";

// The opacity of a fragment between the front and back depth images of the
// body, read at the fragment's own window position: 1 in front, fading to a
// foot of 0.08 at the back surface, 0 behind it. A depth texture samples as
// (D, 0, 0, 1), so the depth is the first channel. Where both images hold the
// same value (their cleared value, off the body) no body hides the fragment;
// smoothstep would be undefined there too.
#define AKGR_GLSL_XRAY_FADE                                                                                            \
    "uniform MEDIUMP sampler2D zBufferFront;\n"                                                                        \
    "uniform MEDIUMP sampler2D zBufferBack;\n"                                                                         \
    "uniform float xNorm;\n"                                                                                           \
    "uniform float yNorm;\n"                                                                                           \
    "float xrayFade()\n"                                                                                               \
    "{\n"                                                                                                              \
    "    vec2 uv = gl_FragCoord.xy * vec2(xNorm, yNorm);\n"                                                            \
    "    float zFront = texture2D(zBufferFront, uv).r;\n"                                                              \
    "    float zBack = texture2D(zBufferBack, uv).r;\n"                                                                \
    "    if (zFront >= zBack)\n"                                                                                       \
    "        return 1.0;\n"                                                                                            \
    "    float z = gl_FragCoord.z;\n"                                                                                  \
    "    float mult = 1.0 - smoothstep(zFront, zBack, z);\n"                                                           \
    "    mult = 0.08 + (1.0 - 0.08) * mult;\n"                                                                         \
    "    return step(z, zBack) * mult;\n"                                                                              \
    "}\n"

// The x-ray shader's vertex stage is the solid colour shader's.
const char* const kXrayFragment = AKGR_GLSL_FRAGMENT("mediump") AKGR_GLSL_XRAY_FADE R"(
uniform MEDIUMP vec4 color;
void main()
{
    gl_FragColor = vec4(color.rgb, color.a * xrayFade());
}
)";

const char* const kUVXrayVertex = AKGR_GLSL_PRECISION_MACROS R"(
uniform mat4 ModelViewProjMatrix;
attribute vec4 vertices;
attribute vec2 uvs;
varying MEDIUMP vec2 texCoord;
void main()
{
    gl_Position = ModelViewProjMatrix * vertices;
    texCoord = uvs;
}
)";

const char* const kUVXrayFragment = AKGR_GLSL_FRAGMENT("mediump") AKGR_GLSL_XRAY_FADE R"(
uniform MEDIUMP vec4 color;
uniform MEDIUMP sampler2D colorTex;
varying MEDIUMP vec2 texCoord;
void main()
{
    vec4 out_ = color * texture2D(colorTex, texCoord);
    gl_FragColor = vec4(out_.rgb, out_.a * xrayFade());
}
)";

// The widget's vertex stage is the texture shader's.
const char* const kUVWidgetFragment = AKGR_GLSL_FRAGMENT("mediump") R"(
uniform LOWP vec4 color;
uniform LOWP sampler2D texture;
uniform LOWP vec4 colorMult;
varying MEDIUMP vec2 textureCoordinate;
void main()
{
    LOWP vec4 texel = texture2D(texture, textureCoordinate) * color * colorMult;
    if (texel.a > 0.0)
        gl_FragColor = texel;
    else
        discard;
}
)";

}  // namespace akGR::glsl
