/*
 * Assembles the Blinn shader sources for the eight on/off combinations of the colour, bump and
 * reflection maps. Each stage has a main text that declares and calls helper functions; for each
 * helper, either a version that serves its map or a neutral stub is appended. The first request
 * builds the whole table of strings, and later ones compute an index and return a pointer into it.
 * Lighting works in eye space, while the texture and bump matrices take eye-space positions to the
 * coordinates their maps are sampled with.
 */
#include "Framework/Graphics/Materials/GLSL/akGRBlinnGLSL.h"

#include "Framework/Graphics/Materials/GLSL/akGRGLSLPrelude.h"

#include <string>

namespace akGR::glsl {

namespace {

// The matrices both stages read are declared mediump in both, as GL ES wants
// a uniform's precision equal across stages.
const char* const kVertexMain = AKGR_GLSL_PRECISION_MACROS R"(
uniform mat4 ModelViewProjMatrix;
uniform mat4 ModelViewMatrix;
uniform mat4 NormalMatrix;
attribute vec4 vertices;
attribute vec3 normals;
varying vec3 eyePosition;
varying vec3 eyeNormal;
void bumpCoordinates(vec4 p);
void colorCoordinates(vec4 p);
void main()
{
    gl_Position = ModelViewProjMatrix * vertices;
    vec4 p = ModelViewMatrix * vertices;
    eyePosition = p.xyz;
    eyeNormal = normalize((NormalMatrix * vec4(normals, 0.0)).xyz);
    bumpCoordinates(p);
    colorCoordinates(p);
}
)";

const char* const kFragmentMain = AKGR_GLSL_FRAGMENT("mediump") R"(
uniform vec4 diffuse;
uniform float colormix;
uniform vec4 specular;
uniform float gloss;
uniform float specularity;
uniform float rolloff;
uniform float eccentricity;
uniform float reflectivity;
varying vec3 eyePosition;
varying vec3 eyeNormal;
vec4 reflection(vec3 r);
vec3 bump(vec3 n);
vec4 colorTexture(vec3 n);

vec3 specularTerm(vec3 n, vec3 e, vec3 l)
{
    float cosne = dot(n, e);
    float cosln = dot(n, l);
    vec3 h = normalize(e + l);
    float cosnh = dot(n, h);
    float coseh = dot(e, h);
    float d = (eccentricity + 1.0) / (cosnh * cosnh + eccentricity);
    d *= d;
    float g = min(1.0 / cosne, (cosln * 2.0 * cosnh) / (coseh * cosne));
    g = min(g, 2.0 * cosnh / coseh);
    float f = (1.0 - coseh) * (1.0 - coseh) * (1.0 - coseh);
    f = f + (1.0 - f) * rolloff;
    return vec3(0.5) * max(d * g * f, 0.0);
}

void main()
{
    vec3 n = normalize(eyeNormal);
    if (!gl_FrontFacing)
        n = -n;
    n = bump(n);
    vec3 e = normalize(-eyePosition);
    float c = dot(n, e);
    float fresnel = (1.0 - c) * (1.0 - c) * (1.0 - c);
    fresnel = fresnel + (1.0 - fresnel) * rolloff;
    float reflectance = reflectivity * fresnel;
    vec3 r = -reflect(e, n);

    vec3 l0 = normalize(vec3(0.823363, 0.212563, 0.526204));
    vec3 l1 = normalize(vec3(-0.602833, 0.619742, 0.502506));
    vec3 diffuseSum = max(dot(n, l0), 0.0) * vec3(1.0, 0.986432, 0.909548)
                    + max(dot(n, l1), 0.0) * vec3(0.909548, 0.951758, 1.0);
    vec3 specularSum = specularTerm(n, e, l0) + specularTerm(n, e, l1);

    vec3 blend = diffuse.rgb * colorTexture(n).rgb;
    vec3 diffuseCoefficient = (1.0 - colormix) * diffuse.rgb + colormix * blend;
    vec3 specularCoefficient = specularity * (blend * (1.0 - gloss) + specular.rgb * gloss);
    vec3 reflectionCoefficient = reflectance * specular.rgb;
    gl_FragColor = vec4(diffuseSum * diffuseCoefficient + specularSum * specularCoefficient
                        + reflection(r).rgb * reflectionCoefficient, diffuse.a);
}
)";

// kVertexMain calls this function in every combination, so a program without the map still needs a
// definition to link.
const char* const kNoVertexBump = "void bumpCoordinates(vec4 p) {}\n";

// Uses NormalMatrix and normals without declaring them, so it must follow kVertexMain in the
// joined source. The zero w keeps BumpMatrix's translation off the normal, while the position
// takes it.
const char* const kVertexBump = R"(
uniform MEDIUMP mat4 BumpMatrix;
varying vec3 worldNormal;
varying vec3 bumpCoordinate;
void bumpCoordinates(vec4 p)
{
    worldNormal = normalize((BumpMatrix * vec4(normalize((NormalMatrix * vec4(normals, 0.0)).xyz), 0.0)).xyz);
    bumpCoordinate = (BumpMatrix * p).xyz;
}
)";

const char* const kNoVertexColor = "void colorCoordinates(vec4 p) {}\n";

// The world position is the texture coordinate: one texture period per
// world unit.
const char* const kVertexColor = R"(
uniform MEDIUMP mat4 TextureMatrix;
varying vec3 colorCoordinate;
void colorCoordinates(vec4 p)
{
    colorCoordinate = (TextureMatrix * p).xyz;
}
)";

// Black makes the reflection term in main add nothing, whatever reflectivity is.
const char* const kNoReflection = "vec4 reflection(vec3 r) { return vec4(0.0, 0.0, 0.0, 1.0); }\n";

// A latitude-longitude map with world z up.
const char* const kReflection = R"(
uniform sampler2D refmap;
uniform mat4 refMatrix;
vec4 reflection(vec3 direction)
{
    vec3 r = (refMatrix * vec4(direction, 0.0)).xyz;
    r.y = -r.y;
    float h = 0.1591549430918953;
    float t = 2.0 * h * atan(r.z, length(r.xy)) + 0.5;
    if (r.y < 0.0)
        return texture2D(refmap, vec2(h * (atan(-r.x, -r.y) + 3.1415926535897932) + 0.5, t));
    return texture2D(refmap, vec2(h * atan(r.x, r.y) + 0.5, t));
}
)";

const char* const kNoBump = "vec3 bump(vec3 n) { return n; }\n";

// Triplanar, as the colour map: the slopes are in the red and alpha
// channels.
const char* const kBump = R"(
uniform sampler2D bumpmap;
uniform MEDIUMP mat4 BumpMatrix;
uniform float amult;
uniform int texwidth;
varying vec3 worldNormal;
varying vec3 bumpCoordinate;
vec3 bump(vec3 n)
{
    vec3 a = abs(normalize(worldNormal));
    vec3 t = bumpCoordinate;
    vec4 u = vec4(1.0, 0.0, 0.0, 0.0);
    vec4 v = vec4(0.0, 1.0, 0.0, 0.0);
    vec2 coordinate = t.xy;
    if (a.y > a.x && a.y > a.z) {
        v = vec4(0.0, 0.0, 1.0, 0.0);
        coordinate = t.xz;
    } else if (a.x > a.y && a.x > a.z) {
        v = vec4(0.0, 1.0, 0.0, 0.0);
        u = vec4(0.0, 0.0, 1.0, 0.0);
        coordinate = t.zy;
    }
    vec4 slopes = texture2D(bumpmap, coordinate);
    u = u * BumpMatrix;
    v = v * BumpMatrix;
    float scale = amult * 0.01 * float(texwidth);
    float du = (slopes.r * 2.0 - 1.0) * scale;
    float dv = (slopes.a * 2.0 - 1.0) * scale;
    return normalize(n + du * normalize(u.xyz) + dv * normalize(v.xyz));
}
)";

// White makes blend equal to diffuse.rgb, so colormix has no effect without a map.
const char* const kNoColor = "vec4 colorTexture(vec3 n) { return vec4(1.0); }\n";

// Triplanar in world space: the axis the world normal leans on most picks
// the plane sampled.
const char* const kColor = R"(
uniform sampler2D colormap;
uniform MEDIUMP mat4 TextureMatrix;
varying vec3 colorCoordinate;
vec4 colorTexture(vec3 n)
{
    vec3 a = abs(normalize((TextureMatrix * vec4(n, 0.0)).xyz));
    vec3 t = colorCoordinate;
    if (a.x > a.y && a.x > a.z)
        return texture2D(colormap, t.zy);
    if (a.y > a.x && a.y > a.z)
        return texture2D(colormap, t.xz);
    return texture2D(colormap, t.xy);
}
)";

// One bit per map: colour and reflection without bump give 1 | 4 = 5. The constructor of Sources
// decodes the same bits, so the two must change together.
int index(const BlinnMaps& maps)
{
    return (maps.color ? 1 : 0) | (maps.bump ? 2 : 0) | (maps.reflection ? 4 : 0);
}

struct Sources {
    std::string vertex[8];
    std::string fragment[8];

    Sources()
    {
        for (int i = 0; i < 8; ++i) {
            const bool color = i & 1, bump = i & 2, reflection = i & 4;
            // The main text goes first because it holds the precision macros and declarations the
            // later pieces use. Reflection plays no part in this stage, so entries 1 and 5 hold
            // equal text at different addresses.
            vertex[i] = std::string(kVertexMain) + (bump ? kVertexBump : kNoVertexBump) +
                        (color ? kVertexColor : kNoVertexColor);
            // Here the main text also sets the default float precision, which the plain floats of
            // the appended functions need under GL ES.
            fragment[i] = std::string(kFragmentMain) + (reflection ? kReflection : kNoReflection) +
                          (bump ? kBump : kNoBump) + (color ? kColor : kNoColor);
        }
    }
};

const Sources& sources()
{
    // Built once, on the first call, with initialisation that C++ makes thread-safe. The table is
    // const, so the c_str pointers handed out stay valid as long as it lives.
    static const Sources made;
    return made;
}

}  // namespace

const char* blinnVertex(const BlinnMaps& maps)
{
    return sources().vertex[index(maps)].c_str();
}

const char* blinnFragment(const BlinnMaps& maps)
{
    return sources().fragment[index(maps)].c_str();
}

}  // namespace akGR::glsl
