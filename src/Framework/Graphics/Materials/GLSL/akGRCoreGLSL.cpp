/*
 * Defines the vertex and fragment texts of the background, surface, colour, variance-map and blur
 * shaders as constants. The two stages of a pair pass values through varyings of the same name, so
 * a renamed varying must change in both. The variance pass writes depth and squared depth into red
 * and green, the two channels the kBlur pair averages. The header's extern declarations give these
 * constants external linkage, which a namespace-scope const lacks by default, so its include has
 * to stay.
 */
#include "Framework/Graphics/Materials/GLSL/akGRCoreGLSL.h"

#include "Framework/Graphics/Materials/GLSL/akGRGLSLPrelude.h"

namespace akGR::glsl {

// The background: a colour ramp by the view direction's elevation, world z
// being up; the geometry is given in world coordinates.
const char* const kBackgroundVertex = AKGR_GLSL_PRECISION_MACROS R"(
uniform mat4 ModelViewProjMatrix;
uniform vec3 camPosInWorld;
attribute vec4 vertices;
varying MEDIUMP vec2 rampCoordinate;
void main()
{
    gl_Position = ModelViewProjMatrix * vertices;
    vec3 direction = normalize(vertices.xyz - camPosInWorld);
    rampCoordinate = vec2(0.5, (dot(vec3(0.0, 0.0, 1.0), direction) + 1.0) * 0.5);
}
)";

// A view straight up reads the ramp at 1, the horizon at 0.5 and straight down at 0.
const char* const kBackgroundFragment = AKGR_GLSL_FRAGMENT("lowp") R"(
uniform sampler2D colorRamp;
varying MEDIUMP vec2 rampCoordinate;
void main()
{
    gl_FragColor = texture2D(colorRamp, rampCoordinate);
}
)";

// Diffuse light of two fixed eye-space lights; back faces are lit from
// their own side.
const char* const kLambertVertex = AKGR_GLSL_PRECISION_MACROS R"(
uniform mat4 ModelViewProjMatrix;
uniform mat4 ModelViewNormalMatrix;
attribute vec4 vertices;
attribute vec3 normals;
varying HIGHP vec3 eyeNormal;
void main()
{
    gl_Position = ModelViewProjMatrix * vertices;
    eyeNormal = normalize((ModelViewNormalMatrix * vec4(normals, 0.0)).xyz);
}
)";

// Interpolation can shorten the normal, so it is normalised again. A normal along the first light
// has a dot product of about -0.1 with the second, which the clamp turns to 0, leaving (1.0,
// 0.986432, 0.909548) as the light.
const char* const kLambertFragment = AKGR_GLSL_FRAGMENT("highp") R"(
uniform vec4 diffuse;
uniform vec4 colorMult;
varying vec3 eyeNormal;
void main()
{
    vec3 n = normalize(eyeNormal);
    if (!gl_FrontFacing)
        n = -n;
    vec3 light = max(dot(n, normalize(vec3(0.823363, 0.212563, 0.526204))), 0.0) * vec3(1.0, 0.986432, 0.909548)
               + max(dot(n, normalize(vec3(-0.602833, 0.619742, 0.502506))), 0.0) * vec3(0.909548, 0.951758, 1.0);
    gl_FragColor = vec4(light * diffuse.rgb, diffuse.a) * colorMult;
}
)";

const char* const kSolidColorVertex = AKGR_GLSL_PRECISION_MACROS R"(
uniform mat4 ModelViewProjMatrix;
attribute vec4 vertices;
void main()
{
    gl_Position = ModelViewProjMatrix * vertices;
}
)";

const char* const kSolidColorFragment = AKGR_GLSL_FRAGMENT("mediump") R"(
uniform vec4 color;
uniform vec4 colorMult;
void main()
{
    gl_FragColor = color * colorMult;
}
)";

// The w of 1 lets TextureMatrix translate the coordinates as well as scale and turn them. Nothing
// divides by the resulting w, so the matrix has to be affine.
const char* const kUVTextureVertex = AKGR_GLSL_PRECISION_MACROS R"(
uniform mat4 ModelViewProjMatrix;
uniform mat4 TextureMatrix;
attribute vec4 vertices;
attribute vec2 uvs;
varying MEDIUMP vec2 textureCoordinate;
void main()
{
    gl_Position = ModelViewProjMatrix * vertices;
    textureCoordinate = (TextureMatrix * vec4(uvs, 0.0, 1.0)).xy;
}
)";

const char* const kUVTextureFragment = AKGR_GLSL_FRAGMENT("mediump") R"(
uniform LOWP vec4 color;
uniform LOWP sampler2D texture;
uniform LOWP vec4 colorMult;
varying MEDIUMP vec2 textureCoordinate;
void main()
{
    gl_FragColor = texture2D(texture, textureCoordinate) * color * colorMult;
}
)";

// The input is spelled "colours", unlike the "color" uniforms of other shaders, and has to be
// bound under that name.
const char* const kVertexColorVertex = AKGR_GLSL_PRECISION_MACROS R"(
uniform mat4 ModelViewProjMatrix;
attribute vec4 vertices;
attribute vec4 colours;
varying LOWP vec4 colour;
void main()
{
    gl_Position = ModelViewProjMatrix * vertices;
    colour = colours;
}
)";

const char* const kVertexColorFragment = AKGR_GLSL_FRAGMENT("lowp") R"(
uniform vec4 colorMult;
varying LOWP vec4 colour;
void main()
{
    gl_FragColor = colour * colorMult;
}
)";

// The two moments of a variance shadow map: linear depth from the camera,
// 0 at the near plane and 1 at the far one, and its square.
const char* const kVarianceMapVertex = AKGR_GLSL_PRECISION_MACROS R"(
uniform mat4 ModelViewProjMatrix;
uniform mat4 ModelViewMatrix;
attribute vec4 vertices;
varying HIGHP vec4 eyePosition;
void main()
{
    gl_Position = ModelViewProjMatrix * vertices;
    eyePosition = ModelViewMatrix * vertices;
}
)";

const char* const kVarianceMapFragment = AKGR_GLSL_FRAGMENT("highp") R"(
uniform float NearClip;
uniform float ClipRange;
varying vec4 eyePosition;
void main()
{
    float depth = (-eyePosition.z - NearClip) / ClipRange;
    gl_FragColor = vec4(depth, depth * depth, 0.0, 0.0);
}
)";

// A box blur of the red and green channels along one direction: "blurSize"
// taps one texel apart, centred on the fragment.
const char* const kBlurVertex = AKGR_GLSL_PRECISION_MACROS R"(
uniform mat4 ModelViewProjMatrix;
attribute vec4 vertices;
attribute vec2 uvs;
varying MEDIUMP vec2 textureCoordinate;
void main()
{
    gl_Position = ModelViewProjMatrix * vertices;
    textureCoordinate = uvs;
}
)";

// With blurSize 5 the start lies (5 - 1) * 0.5 = 2 texels back, so the taps fall at -2 to 2. The
// sum is divided by blurSize, not by the taps taken, so blurSize has to be a whole number from 1
// to 128: 2.5 would add 2 taps and divide by 2.5.
const char* const kBlurFragment = AKGR_GLSL_FRAGMENT("highp") R"(
uniform sampler2D source;
uniform float dirx;
uniform float diry;
uniform float frameSize;
uniform float blurSize;
varying MEDIUMP vec2 textureCoordinate;
void main()
{
    vec2 offset = vec2(dirx, diry) / frameSize;
    vec2 start = textureCoordinate - (blurSize - 1.0) * 0.5 * offset;
    int taps = int(blurSize);
    vec2 sum = vec2(0.0);
    for (int i = 0; i < 128; ++i) {
        if (i >= taps)
            break;
        sum += texture2D(source, start + float(i) * offset).rg;
    }
    gl_FragColor = vec4(sum / blurSize, 0.0, 0.0);
}
)";

// The full-screen blur of all four channels: the quad is given in clip
// space.
const char* const kBlurFrameVertex = AKGR_GLSL_PRECISION_MACROS R"(
attribute vec4 position;
attribute vec2 uv;
varying MEDIUMP vec2 textureCoordinate;
void main()
{
    gl_Position = position;
    textureCoordinate = uv;
}
)";

// One pass blurs along one line, so a square blur takes a second pass at right angles over the
// first one's result. A blurSize of 1 copies the source.
const char* const kBlurFrameFragment = AKGR_GLSL_FRAGMENT("mediump") R"(
uniform sampler2D texture;
uniform vec2 direction;
uniform float frameSize;
uniform float blurSize;
varying MEDIUMP vec2 textureCoordinate;
void main()
{
    vec2 offset = direction / frameSize;
    vec2 start = textureCoordinate - (blurSize - 1.0) * 0.5 * offset;
    int taps = int(blurSize);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 128; ++i) {
        if (i >= taps)
            break;
        sum += texture2D(texture, start + float(i) * offset);
    }
    gl_FragColor = sum / blurSize;
}
)";

}  // namespace akGR::glsl
