// The high-quality pass: every kind of triangle, with where it lands in the
// shadow and occlusion pictures (both drawn from the same camera).
attribute vec3 position;
attribute vec3 normal;
attribute vec4 color;
attribute vec2 a_texture;
uniform mat4 modelViewMatrix;
uniform mat4 projectionMatrix;
uniform mat3 normalMatrix;
varying vec3 vNormal;
varying vec4 vColor;
varying vec2 vTexture;
varying vec3 vScreen;

void main()
{
    vNormal = normalMatrix * normal;
    vColor = color;
    vTexture = a_texture;
    gl_Position = projectionMatrix * modelViewMatrix * vec4(position, 1.0);
    vScreen = gl_Position.xyz / gl_Position.w * 0.5 + 0.5;
}
