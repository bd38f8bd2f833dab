// Per pixel of the camera's view, where the surface lies in each light's
// depth map.
attribute vec3 position;
attribute vec2 a_texture;
uniform mat4 modelViewMatrix;
uniform mat4 projectionMatrix;
uniform mat4 lightModelviewProjMatrix;
uniform mat4 lightModelviewProjMatrix2;
varying vec3 vLight1;
varying vec3 vLight2;

void main()
{
    vec4 p = vec4(position, 1.0);
    vLight1 = (lightModelviewProjMatrix * p).xyz * 0.5 + 0.5;
    vLight2 = (lightModelviewProjMatrix2 * p).xyz * 0.5 + 0.5;
    gl_Position = projectionMatrix * modelViewMatrix * p;
}
