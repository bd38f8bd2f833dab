/*
 * Carries two projector coordinates from the vertex to the fragment stage, one to sample the image
 * and one to compare depth with the projector's map.
 */
#include "Framework/Graphics/Materials/GLSL/akGRPlanarProjectionGLSL.h"

#include "Framework/Graphics/Materials/GLSL/akGRGLSLPrelude.h"

namespace akGR::glsl {

const char* const kPlanarProjectionVertex = AKGR_GLSL_PRECISION_MACROS R"(
attribute vec4 vertices;
uniform mat4 mvp;
uniform mat4 projv;
uniform mat4 projpn;
varying vec2 texCoord;
varying vec4 vclip;
void main()
{
    gl_Position = mvp * vertices;
    vec4 p = projv * vertices;
    texCoord = p.xy;
    vclip = projpn * p;
}
)";

// The divide by w waits for the fragment, as divided values would not interpolate correctly under
// perspective. Each step yields 0 or 1, so one failed test clears colour and alpha; a depth equal
// to the stored one passes.
const char* const kPlanarProjectionFragment = AKGR_GLSL_FRAGMENT("mediump") R"(
uniform sampler2D color;
uniform sampler2D depth;
varying vec2 texCoord;
varying vec4 vclip;
void main()
{
    vec4 c = vclip / vclip.w;
    vec4 projected = texture2D(color, texCoord);
    float stored = texture2D(depth, c.st).x;
    float inRange = step(0.0, c.z) * step(c.z, 1.0);
    float visible = step(c.z, stored);
    float inside = step(0.0, texCoord.x) * step(0.0, texCoord.y) * step(texCoord.x, 1.0) * step(texCoord.y, 1.0);
    gl_FragColor = projected * inside * inRange * visible;
}
)";

}  // namespace akGR::glsl
