// The model's textures, lit by the two view-space lights.
attribute vec3 position;
attribute vec3 normal;
attribute vec2 a_texture;
uniform mat4 modelViewMatrix;
uniform mat4 projectionMatrix;
uniform mat3 normalMatrix;
varying vec3 vNormal;
varying vec2 vTexture;

void main()
{
    vNormal = normalMatrix * normal;
    vTexture = a_texture;
    gl_Position = projectionMatrix * modelViewMatrix * vec4(position, 1.0);
}
